-- Measured fitness-test results of the demo members. The base data they refer to (code tables,
-- items, grading criteria) is resources/paps/2010_PAPS.sql, which scripts/db loads first; the
-- reference tables bodyAverage and stdweight are in demo-gym.sql.

-- Measured results of the demo members on the last two test days (their records of those days
-- are in demo-gym.sql). The BMI item holds the index of the record's own height and weight.
-- Two members were not tested on the last day yet.
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 91 WHEN 2 THEN 3.7 WHEN 3 THEN 33 WHEN 4 THEN 18.6 WHEN 5 THEN 10.1 WHEN 6 THEN 143.4 WHEN 7 THEN 13.8 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd01' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 32 WHEN 2 THEN 10.9 WHEN 3 THEN 12 WHEN 4 THEN 20.4 WHEN 5 THEN 9.3 WHEN 6 THEN 158.2 WHEN 7 THEN 14.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd02' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 63 WHEN 2 THEN 2.8 WHEN 3 THEN 37 WHEN 4 THEN 24.3 WHEN 5 THEN 8.0 WHEN 6 THEN 169.2 WHEN 7 THEN 12.5 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd03' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 68 WHEN 2 THEN 10.4 WHEN 3 THEN 41 WHEN 4 THEN 15.2 WHEN 5 THEN 11.3 WHEN 6 THEN 112.4 WHEN 7 THEN 20.7 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd04' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 73 WHEN 2 THEN 2.8 WHEN 3 THEN 53 WHEN 4 THEN 17.0 WHEN 5 THEN 10.7 WHEN 6 THEN 120.5 WHEN 7 THEN 12.7 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd05' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 39 WHEN 2 THEN 5.0 WHEN 3 THEN 13 WHEN 4 THEN 11.6 WHEN 5 THEN 9.6 WHEN 6 THEN 127.2 WHEN 7 THEN 19.5 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd06' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 48 WHEN 2 THEN 6.7 WHEN 3 THEN 66 WHEN 4 THEN 11.1 WHEN 5 THEN 11.1 WHEN 6 THEN 143.2 WHEN 7 THEN 20.1 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd07' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 44 WHEN 2 THEN 7.8 WHEN 3 THEN 67 WHEN 4 THEN 27.5 WHEN 5 THEN 9.5 WHEN 6 THEN 187.0 WHEN 7 THEN 10.8 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd09' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 69 WHEN 2 THEN 15.0 WHEN 3 THEN 15 WHEN 4 THEN 23.0 WHEN 5 THEN 8.4 WHEN 6 THEN 174.5 WHEN 7 THEN 16.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd10' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 104 WHEN 2 THEN 4.7 WHEN 3 THEN 35 WHEN 4 THEN 22.8 WHEN 5 THEN 7.6 WHEN 6 THEN 232.7 WHEN 7 THEN 13.0 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd11' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 46 WHEN 2 THEN 6.5 WHEN 3 THEN 23 WHEN 4 THEN 16.1 WHEN 5 THEN 9.2 WHEN 6 THEN 172.2 WHEN 7 THEN 11.9 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd12' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 67 WHEN 2 THEN 3.1 WHEN 3 THEN 18 WHEN 4 THEN 44.8 WHEN 5 THEN 9.3 WHEN 6 THEN 215.1 WHEN 7 THEN 16.3 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd13' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 45 WHEN 2 THEN 8.7 WHEN 3 THEN 58 WHEN 4 THEN 24.2 WHEN 5 THEN 8.9 WHEN 6 THEN 149.9 WHEN 7 THEN 13.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd15' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 59 WHEN 2 THEN 0.7 WHEN 3 THEN 27 WHEN 4 THEN 13.6 WHEN 5 THEN 9.1 WHEN 6 THEN 148.6 WHEN 7 THEN 20.3 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd16' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 27 WHEN 2 THEN 1.0 WHEN 3 THEN 58 WHEN 4 THEN 11.7 WHEN 5 THEN 11.1 WHEN 6 THEN 113.7 WHEN 7 THEN 18.9 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd18' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 75 WHEN 2 THEN 7.3 WHEN 3 THEN 63 WHEN 4 THEN 20.7 WHEN 5 THEN 8.8 WHEN 6 THEN 185.7 WHEN 7 THEN 18.7 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd19' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 72 WHEN 2 THEN 7.5 WHEN 3 THEN 12 WHEN 4 THEN 13.1 WHEN 5 THEN 11.8 WHEN 6 THEN 101.5 WHEN 7 THEN 19.7 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd20' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 44 WHEN 2 THEN 8.8 WHEN 3 THEN 12 WHEN 4 THEN 23.9 WHEN 5 THEN 10.0 WHEN 6 THEN 169.0 WHEN 7 THEN 19.0 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd21' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 106 WHEN 2 THEN 2.4 WHEN 3 THEN 93 WHEN 4 THEN 24.4 WHEN 5 THEN 8.6 WHEN 6 THEN 155.4 WHEN 7 THEN 15.2 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd22' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 67 WHEN 2 THEN 8.8 WHEN 3 THEN 39 WHEN 4 THEN 14.9 WHEN 5 THEN 11.1 WHEN 6 THEN 106.9 WHEN 7 THEN 14.1 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd23' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 91 WHEN 2 THEN 9.1 WHEN 3 THEN 26 WHEN 4 THEN 23.1 WHEN 5 THEN 8.4 WHEN 6 THEN 145.2 WHEN 7 THEN 12.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd24' AND d.`setdate` = '2026-11-07';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 86 WHEN 2 THEN 9.2 WHEN 3 THEN 28 WHEN 4 THEN 17.9 WHEN 5 THEN 10.1 WHEN 6 THEN 162.4 WHEN 7 THEN 14.1 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd01' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 47 WHEN 2 THEN 9.5 WHEN 3 THEN 11 WHEN 4 THEN 21.6 WHEN 5 THEN 9.7 WHEN 6 THEN 180.3 WHEN 7 THEN 13.9 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd02' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 62 WHEN 2 THEN 2.6 WHEN 3 THEN 27 WHEN 4 THEN 23.9 WHEN 5 THEN 8.1 WHEN 6 THEN 166.7 WHEN 7 THEN 11.9 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd03' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 70 WHEN 2 THEN 11.2 WHEN 3 THEN 52 WHEN 4 THEN 17.5 WHEN 5 THEN 9.7 WHEN 6 THEN 119.8 WHEN 7 THEN 20.1 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd04' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 75 WHEN 2 THEN 5.7 WHEN 3 THEN 47 WHEN 4 THEN 17.1 WHEN 5 THEN 9.7 WHEN 6 THEN 127.5 WHEN 7 THEN 13.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd05' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 39 WHEN 2 THEN 4.2 WHEN 3 THEN 13 WHEN 4 THEN 14.0 WHEN 5 THEN 9.7 WHEN 6 THEN 128.4 WHEN 7 THEN 19.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd06' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 46 WHEN 2 THEN 7.0 WHEN 3 THEN 70 WHEN 4 THEN 14.2 WHEN 5 THEN 10.8 WHEN 6 THEN 147.9 WHEN 7 THEN 18.8 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd07' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 47 WHEN 2 THEN 8.1 WHEN 3 THEN 73 WHEN 4 THEN 32.8 WHEN 5 THEN 9.2 WHEN 6 THEN 190.2 WHEN 7 THEN 11.6 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd09' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 73 WHEN 2 THEN 15.4 WHEN 3 THEN 29 WHEN 4 THEN 21.4 WHEN 5 THEN 8.4 WHEN 6 THEN 164.1 WHEN 7 THEN 16.2 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd10' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 109 WHEN 2 THEN 7.3 WHEN 3 THEN 34 WHEN 4 THEN 26.8 WHEN 5 THEN 7.2 WHEN 6 THEN 237.9 WHEN 7 THEN 12.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd11' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 64 WHEN 2 THEN 7.1 WHEN 3 THEN 25 WHEN 4 THEN 17.3 WHEN 5 THEN 9.5 WHEN 6 THEN 178.4 WHEN 7 THEN 11.5 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd12' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 79 WHEN 2 THEN 5.3 WHEN 3 THEN 33 WHEN 4 THEN 46.8 WHEN 5 THEN 9.6 WHEN 6 THEN 220.0 WHEN 7 THEN 16.8 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd13' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 37 WHEN 2 THEN 6.4 WHEN 3 THEN 61 WHEN 4 THEN 23.7 WHEN 5 THEN 8.8 WHEN 6 THEN 168.9 WHEN 7 THEN 13.0 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd15' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 24 WHEN 2 THEN 0.0 WHEN 3 THEN 57 WHEN 4 THEN 11.8 WHEN 5 THEN 10.8 WHEN 6 THEN 135.6 WHEN 7 THEN 19.4 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd18' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 76 WHEN 2 THEN 11.2 WHEN 3 THEN 67 WHEN 4 THEN 19.6 WHEN 5 THEN 8.9 WHEN 6 THEN 176.7 WHEN 7 THEN 19.9 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd19' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 62 WHEN 2 THEN 7.2 WHEN 3 THEN 15 WHEN 4 THEN 12.7 WHEN 5 THEN 12.1 WHEN 6 THEN 124.0 WHEN 7 THEN 15.7 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd20' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 48 WHEN 2 THEN 8.3 WHEN 3 THEN 16 WHEN 4 THEN 24.8 WHEN 5 THEN 10.2 WHEN 6 THEN 161.4 WHEN 7 THEN 19.1 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd21' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 110 WHEN 2 THEN 6.7 WHEN 3 THEN 88 WHEN 4 THEN 26.2 WHEN 5 THEN 8.6 WHEN 6 THEN 152.5 WHEN 7 THEN 15.3 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd22' AND d.`setdate` = '2026-12-05';
INSERT INTO `bodyItemInfo` (`bodyList_NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`, `Measure_value`)
  SELECT d.`NO`, b.`ExerciseAbility`, b.`Skill`, b.`MeasureItem`, b.`Strength`, b.`StrengthUnit`,
    CASE b.`NO` WHEN 1 THEN 70 WHEN 2 THEN 10.2 WHEN 3 THEN 44 WHEN 4 THEN 17.0 WHEN 5 THEN 10.2 WHEN 6 THEN 106.1 WHEN 7 THEN 14.0 WHEN 8 THEN ROUND(d.weight / ((d.stature * 0.01) * (d.stature * 0.01)), 2) END
  FROM `DatebodyList` d JOIN `bodyItem` b
  WHERE d.`uid` = 'tkd23' AND d.`setdate` = '2026-12-05';
