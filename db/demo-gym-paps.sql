-- Fitness-test rows of the demo gym: the same base data as resources/paps/2010_PAPS.sql (code
-- tables, items, grading criteria) and measured results of the demo members. The reference
-- tables bodyAverage and stdweight are in demo-gym.sql.

-- Code tables of the item list: abilities, skills and measured events.
REPLACE INTO `b_bodyItem_ability` (`code`, `ability_name`) VALUES
  (1, '심폐지구력'),
  (2, '유연성'),
  (3, '근력·근지구력'),
  (4, '순발력'),
  (5, '민첩성'),
  (6, '비만');
REPLACE INTO `b_bodyItem_skill` (`code`, `skill_name`) VALUES
  (1, '건강체력'),
  (2, '운동기능체력');
REPLACE INTO `b_bodyItem_field` (`code`, `field`) VALUES
  (1, '왕복오래달리기'),
  (2, '오래달리기-걷기'),
  (3, '스텝검사'),
  (4, '앉아윗몸앞으로굽히기'),
  (5, '종합유연성검사'),
  (6, '팔굽혀펴기'),
  (7, '윗몸말아올리기'),
  (8, '악력'),
  (9, '50m 달리기'),
  (10, '제자리멀리뛰기'),
  (11, '헥사곤스텝'),
  (12, 'BMI(신체질량지수)');

-- The test items, in the order of the entry grid's columns (at most ten).
REPLACE INTO `bodyItem` (`NO`, `ExerciseAbility`, `Skill`, `MeasureItem`, `Strength`, `StrengthUnit`) VALUES
  (1, '심폐지구력', '건강체력', '왕복오래달리기', '20m', '회'),
  (2, '유연성', '건강체력', '앉아윗몸앞으로굽히기', '', 'cm'),
  (3, '근력·근지구력', '건강체력', '윗몸말아올리기', '', '회'),
  (4, '근력·근지구력', '건강체력', '악력', '', 'kg'),
  (5, '순발력', '운동기능체력', '50m 달리기', '', '초'),
  (6, '순발력', '운동기능체력', '제자리멀리뛰기', '', 'cm'),
  (7, '민첩성', '운동기능체력', '헥사곤스텝', '', '초'),
  (8, '비만', '건강체력', 'BMI(신체질량지수)', '', 'kg/㎡');

-- Grading thresholds by age (9 to 18) and sex: 1S is the bound of grade 1, 4S of grade 4.
-- 이상: a higher value is better; 이하: a lower one. BMI is graded by fixed bands and has none.
-- Run again, the script puts these rows back as they were.
DELETE FROM `bodyItemAverage` WHERE `age` BETWEEN 9 AND 18 AND `MeasureItem` IN ('왕복오래달리기', '앉아윗몸앞으로굽히기', '윗몸말아올리기', '악력', '50m 달리기', '제자리멀리뛰기', '헥사곤스텝');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '왕복오래달리기', 86, 64, 45, 28, 0, '이상'),
  (9, '여', '왕복오래달리기', 68, 50, 35, 22, 0, '이상'),
  (10, '남', '왕복오래달리기', 89, 66, 46, 29, 0, '이상'),
  (10, '여', '왕복오래달리기', 70, 52, 36, 22, 0, '이상'),
  (11, '남', '왕복오래달리기', 92, 68, 48, 30, 0, '이상'),
  (11, '여', '왕복오래달리기', 71, 53, 37, 23, 0, '이상'),
  (12, '남', '왕복오래달리기', 96, 71, 50, 31, 0, '이상'),
  (12, '여', '왕복오래달리기', 73, 54, 38, 23, 0, '이상'),
  (13, '남', '왕복오래달리기', 99, 73, 51, 32, 0, '이상'),
  (13, '여', '왕복오래달리기', 74, 55, 39, 24, 0, '이상'),
  (14, '남', '왕복오래달리기', 102, 75, 53, 33, 0, '이상'),
  (14, '여', '왕복오래달리기', 76, 56, 40, 24, 0, '이상'),
  (15, '남', '왕복오래달리기', 105, 78, 55, 34, 0, '이상'),
  (15, '여', '왕복오래달리기', 78, 57, 40, 25, 0, '이상'),
  (16, '남', '왕복오래달리기', 108, 80, 56, 35, 0, '이상'),
  (16, '여', '왕복오래달리기', 79, 59, 41, 25, 0, '이상'),
  (17, '남', '왕복오래달리기', 112, 83, 58, 36, 0, '이상'),
  (17, '여', '왕복오래달리기', 81, 60, 42, 26, 0, '이상'),
  (18, '남', '왕복오래달리기', 115, 85, 60, 37, 0, '이상'),
  (18, '여', '왕복오래달리기', 82, 61, 43, 26, 0, '이상');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '앉아윗몸앞으로굽히기', 8.0, 4.2, 0.4, -3.5, 0, '이상'),
  (9, '여', '앉아윗몸앞으로굽히기', 10.5, 6.7, 2.9, -1.0, 0, '이상'),
  (10, '남', '앉아윗몸앞으로굽히기', 8.7, 4.9, 1.1, -2.8, 0, '이상'),
  (10, '여', '앉아윗몸앞으로굽히기', 11.3, 7.5, 3.7, -0.2, 0, '이상'),
  (11, '남', '앉아윗몸앞으로굽히기', 9.4, 5.6, 1.8, -2.1, 0, '이상'),
  (11, '여', '앉아윗몸앞으로굽히기', 12.1, 8.3, 4.5, 0.6, 0, '이상'),
  (12, '남', '앉아윗몸앞으로굽히기', 10.1, 6.3, 2.5, -1.4, 0, '이상'),
  (12, '여', '앉아윗몸앞으로굽히기', 12.9, 9.1, 5.3, 1.4, 0, '이상'),
  (13, '남', '앉아윗몸앞으로굽히기', 10.8, 7.0, 3.2, -0.7, 0, '이상'),
  (13, '여', '앉아윗몸앞으로굽히기', 13.7, 9.9, 6.1, 2.2, 0, '이상'),
  (14, '남', '앉아윗몸앞으로굽히기', 11.5, 7.7, 3.9, 0.0, 0, '이상'),
  (14, '여', '앉아윗몸앞으로굽히기', 14.5, 10.7, 6.9, 3.0, 0, '이상'),
  (15, '남', '앉아윗몸앞으로굽히기', 12.2, 8.4, 4.6, 0.7, 0, '이상'),
  (15, '여', '앉아윗몸앞으로굽히기', 15.3, 11.5, 7.7, 3.8, 0, '이상'),
  (16, '남', '앉아윗몸앞으로굽히기', 12.9, 9.1, 5.3, 1.4, 0, '이상'),
  (16, '여', '앉아윗몸앞으로굽히기', 16.1, 12.3, 8.5, 4.6, 0, '이상'),
  (17, '남', '앉아윗몸앞으로굽히기', 13.6, 9.8, 6.0, 2.1, 0, '이상'),
  (17, '여', '앉아윗몸앞으로굽히기', 16.9, 13.1, 9.3, 5.4, 0, '이상'),
  (18, '남', '앉아윗몸앞으로굽히기', 14.3, 10.5, 6.7, 2.8, 0, '이상'),
  (18, '여', '앉아윗몸앞으로굽히기', 17.7, 13.9, 10.1, 6.2, 0, '이상');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '윗몸말아올리기', 78, 39, 23, 12, 0, '이상'),
  (9, '여', '윗몸말아올리기', 60, 30, 18, 9, 0, '이상'),
  (10, '남', '윗몸말아올리기', 80, 40, 24, 12, 0, '이상'),
  (10, '여', '윗몸말아올리기', 60, 30, 18, 9, 0, '이상'),
  (11, '남', '윗몸말아올리기', 81, 41, 24, 12, 0, '이상'),
  (11, '여', '윗몸말아올리기', 61, 30, 18, 9, 0, '이상'),
  (12, '남', '윗몸말아올리기', 83, 41, 25, 12, 0, '이상'),
  (12, '여', '윗몸말아올리기', 61, 31, 18, 9, 0, '이상'),
  (13, '남', '윗몸말아올리기', 84, 42, 25, 13, 0, '이상'),
  (13, '여', '윗몸말아올리기', 62, 31, 18, 9, 0, '이상'),
  (14, '남', '윗몸말아올리기', 86, 43, 26, 13, 0, '이상'),
  (14, '여', '윗몸말아올리기', 62, 31, 19, 9, 0, '이상'),
  (15, '남', '윗몸말아올리기', 88, 44, 26, 13, 0, '이상'),
  (15, '여', '윗몸말아올리기', 62, 31, 19, 9, 0, '이상'),
  (16, '남', '윗몸말아올리기', 89, 45, 27, 13, 0, '이상'),
  (16, '여', '윗몸말아올리기', 63, 31, 19, 9, 0, '이상'),
  (17, '남', '윗몸말아올리기', 91, 45, 27, 14, 0, '이상'),
  (17, '여', '윗몸말아올리기', 63, 32, 19, 9, 0, '이상'),
  (18, '남', '윗몸말아올리기', 92, 46, 28, 14, 0, '이상'),
  (18, '여', '윗몸말아올리기', 64, 32, 19, 10, 0, '이상');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '악력', 19.0, 15.6, 12.9, 10.5, 0, '이상'),
  (9, '여', '악력', 17.0, 13.9, 11.6, 9.4, 0, '이상'),
  (10, '남', '악력', 22.1, 18.1, 15.0, 12.2, 0, '이상'),
  (10, '여', '악력', 18.5, 15.2, 12.6, 10.2, 0, '이상'),
  (11, '남', '악력', 25.2, 20.7, 17.1, 13.9, 0, '이상'),
  (11, '여', '악력', 20.0, 16.4, 13.6, 11.0, 0, '이상'),
  (12, '남', '악력', 28.3, 23.2, 19.2, 15.6, 0, '이상'),
  (12, '여', '악력', 21.5, 17.6, 14.6, 11.8, 0, '이상'),
  (13, '남', '악력', 31.4, 25.7, 21.4, 17.3, 0, '이상'),
  (13, '여', '악력', 23.0, 18.9, 15.6, 12.7, 0, '이상'),
  (14, '남', '악력', 34.5, 28.3, 23.5, 19.0, 0, '이상'),
  (14, '여', '악력', 24.5, 20.1, 16.7, 13.5, 0, '이상'),
  (15, '남', '악력', 37.6, 30.8, 25.6, 20.7, 0, '이상'),
  (15, '여', '악력', 26.0, 21.3, 17.7, 14.3, 0, '이상'),
  (16, '남', '악력', 40.7, 33.4, 27.7, 22.4, 0, '이상'),
  (16, '여', '악력', 27.5, 22.6, 18.7, 15.1, 0, '이상'),
  (17, '남', '악력', 43.8, 35.9, 29.8, 24.1, 0, '이상'),
  (17, '여', '악력', 29.0, 23.8, 19.7, 16.0, 0, '이상'),
  (18, '남', '악력', 46.9, 38.5, 31.9, 25.8, 0, '이상'),
  (18, '여', '악력', 30.5, 25.0, 20.7, 16.8, 0, '이상');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '50m 달리기', 8.8, 9.6, 10.4, 11.4, 0, '이하'),
  (9, '여', '50m 달리기', 9.4, 10.2, 11.0, 12.0, 0, '이하'),
  (10, '남', '50m 달리기', 8.6, 9.4, 10.2, 11.2, 0, '이하'),
  (10, '여', '50m 달리기', 9.3, 10.1, 10.9, 11.9, 0, '이하'),
  (11, '남', '50m 달리기', 8.5, 9.3, 10.1, 11.1, 0, '이하'),
  (11, '여', '50m 달리기', 9.2, 10.0, 10.8, 11.8, 0, '이하'),
  (12, '남', '50m 달리기', 8.3, 9.1, 9.9, 10.9, 0, '이하'),
  (12, '여', '50m 달리기', 9.1, 9.9, 10.7, 11.7, 0, '이하'),
  (13, '남', '50m 달리기', 8.1, 8.9, 9.7, 10.7, 0, '이하'),
  (13, '여', '50m 달리기', 9.0, 9.8, 10.6, 11.6, 0, '이하'),
  (14, '남', '50m 달리기', 8.0, 8.8, 9.6, 10.6, 0, '이하'),
  (14, '여', '50m 달리기', 9.0, 9.8, 10.6, 11.6, 0, '이하'),
  (15, '남', '50m 달리기', 7.8, 8.6, 9.4, 10.4, 0, '이하'),
  (15, '여', '50m 달리기', 8.9, 9.7, 10.5, 11.5, 0, '이하'),
  (16, '남', '50m 달리기', 7.6, 8.4, 9.2, 10.2, 0, '이하'),
  (16, '여', '50m 달리기', 8.8, 9.6, 10.4, 11.4, 0, '이하'),
  (17, '남', '50m 달리기', 7.4, 8.2, 9.0, 10.0, 0, '이하'),
  (17, '여', '50m 달리기', 8.7, 9.5, 10.3, 11.3, 0, '이하'),
  (18, '남', '50m 달리기', 7.3, 8.1, 8.9, 9.9, 0, '이하'),
  (18, '여', '50m 달리기', 8.6, 9.4, 10.2, 11.2, 0, '이하');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '제자리멀리뛰기', 170, 150, 133, 112, 0, '이상'),
  (9, '여', '제자리멀리뛰기', 158, 139, 123, 104, 0, '이상'),
  (10, '남', '제자리멀리뛰기', 178, 157, 139, 118, 0, '이상'),
  (10, '여', '제자리멀리뛰기', 162, 143, 126, 107, 0, '이상'),
  (11, '남', '제자리멀리뛰기', 187, 165, 146, 123, 0, '이상'),
  (11, '여', '제자리멀리뛰기', 166, 146, 129, 110, 0, '이상'),
  (12, '남', '제자리멀리뛰기', 196, 172, 152, 129, 0, '이상'),
  (12, '여', '제자리멀리뛰기', 170, 150, 133, 112, 0, '이상'),
  (13, '남', '제자리멀리뛰기', 204, 180, 159, 135, 0, '이상'),
  (13, '여', '제자리멀리뛰기', 174, 153, 136, 115, 0, '이상'),
  (14, '남', '제자리멀리뛰기', 212, 187, 166, 140, 0, '이상'),
  (14, '여', '제자리멀리뛰기', 178, 157, 139, 117, 0, '이상'),
  (15, '남', '제자리멀리뛰기', 221, 194, 172, 146, 0, '이상'),
  (15, '여', '제자리멀리뛰기', 182, 160, 142, 120, 0, '이상'),
  (16, '남', '제자리멀리뛰기', 230, 202, 179, 151, 0, '이상'),
  (16, '여', '제자리멀리뛰기', 186, 164, 145, 123, 0, '이상'),
  (17, '남', '제자리멀리뛰기', 238, 209, 186, 157, 0, '이상'),
  (17, '여', '제자리멀리뛰기', 190, 167, 148, 125, 0, '이상'),
  (18, '남', '제자리멀리뛰기', 246, 217, 192, 163, 0, '이상'),
  (18, '여', '제자리멀리뛰기', 194, 171, 151, 128, 0, '이상');
INSERT INTO `bodyItemAverage` (`age`, `sex`, `MeasureItem`, `1S`, `2S`, `3S`, `4S`, `5S`, `UpperGB`) VALUES
  (9, '남', '헥사곤스텝', 13.0, 15.5, 18.0, 21.0, 0, '이하'),
  (9, '여', '헥사곤스텝', 13.8, 16.3, 18.8, 21.8, 0, '이하'),
  (10, '남', '헥사곤스텝', 12.7, 15.2, 17.7, 20.7, 0, '이하'),
  (10, '여', '헥사곤스텝', 13.6, 16.1, 18.6, 21.6, 0, '이하'),
  (11, '남', '헥사곤스텝', 12.4, 14.9, 17.4, 20.4, 0, '이하'),
  (11, '여', '헥사곤스텝', 13.3, 15.8, 18.3, 21.3, 0, '이하'),
  (12, '남', '헥사곤스텝', 12.1, 14.6, 17.1, 20.1, 0, '이하'),
  (12, '여', '헥사곤스텝', 13.1, 15.6, 18.1, 21.1, 0, '이하'),
  (13, '남', '헥사곤스텝', 11.8, 14.3, 16.8, 19.8, 0, '이하'),
  (13, '여', '헥사곤스텝', 12.8, 15.3, 17.8, 20.8, 0, '이하'),
  (14, '남', '헥사곤스텝', 11.5, 14.0, 16.5, 19.5, 0, '이하'),
  (14, '여', '헥사곤스텝', 12.6, 15.1, 17.6, 20.6, 0, '이하'),
  (15, '남', '헥사곤스텝', 11.2, 13.7, 16.2, 19.2, 0, '이하'),
  (15, '여', '헥사곤스텝', 12.3, 14.8, 17.3, 20.3, 0, '이하'),
  (16, '남', '헥사곤스텝', 10.9, 13.4, 15.9, 18.9, 0, '이하'),
  (16, '여', '헥사곤스텝', 12.1, 14.6, 17.1, 20.1, 0, '이하'),
  (17, '남', '헥사곤스텝', 10.6, 13.1, 15.6, 18.6, 0, '이하'),
  (17, '여', '헥사곤스텝', 11.8, 14.3, 16.8, 19.8, 0, '이하'),
  (18, '남', '헥사곤스텝', 10.3, 12.8, 15.3, 18.3, 0, '이하'),
  (18, '여', '헥사곤스텝', 11.6, 14.1, 16.6, 19.6, 0, '이하');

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
