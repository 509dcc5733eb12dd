-- The gym database: members, measurements, guidance messages, reference tables,
-- the fitness test, the personality questionnaire texts and the promotion tests.
-- DB_VERSION is not here: the program creates it itself on first use.
--
-- Texts are stored as euckr, so the code page 949 bytes the program sends pass the
-- server unchanged (euckr compares Korean correctly and ASCII without regard to case).
-- Run by the mariadb client and by the program script runner: plain statements
-- only, safe to run again. Member identifiers are varchar(30) wherever they appear.

-- ---------------------------------------------------------------- members

-- One row per member. Birth month and day, hour and minute are texts because the card
-- stores them as typed. regdate and ddate hold Unix seconds (bigint: past 2038 too).
CREATE TABLE IF NOT EXISTS `members` (
  `uid`       varchar(30)  NOT NULL,
  `uname`     varchar(30)  DEFAULT NULL,
  `uyear`     int          DEFAULT NULL,
  `umonth`    varchar(10)  DEFAULT NULL,
  `uday`      varchar(10)  DEFAULT NULL,
  `ubirth`    varchar(10)  DEFAULT NULL,
  `KFood`     varchar(10)  DEFAULT NULL,
  `DFood`     varchar(10)  DEFAULT NULL,
  `DSubject`  varchar(10)  DEFAULT NULL,
  `stu_s01`   varchar(50)  DEFAULT NULL,
  `stu_s02`   varchar(30)  DEFAULT NULL,
  `stu_c`     int          DEFAULT NULL,
  `stu_b`     int          DEFAULT NULL,
  `uemail`    varchar(100) DEFAULT NULL,
  `uhomepage` varchar(100) DEFAULT NULL,
  `hoby`      varchar(100) DEFAULT NULL,
  `talent`    varchar(100) DEFAULT NULL,
  `uclass`    varchar(30)  DEFAULT NULL,
  `done`      varchar(10)  DEFAULT NULL,
  `dtwo`      varchar(10)  DEFAULT NULL,
  `dthree`    varchar(10)  DEFAULT NULL,
  `ddate`     bigint       DEFAULT NULL,
  `cost`      int          DEFAULT NULL,
  `costday`   int          DEFAULT NULL,
  `regdate`   bigint       DEFAULT NULL,
  `bigo`      varchar(20)  DEFAULT NULL,
  `sex`       varchar(10)  DEFAULT NULL,
  `regdong`   varchar(50)  DEFAULT NULL,
  `ppasswd`   varchar(255) DEFAULT NULL,
  `mile`      int          DEFAULT NULL,
  PRIMARY KEY (`uid`),
  KEY `members_bigo_uclass` (`bigo`, `uclass`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Dated measurements, one row per member and date. The unique key holds that under any
-- timing (two programs, a retry). Older databases get it from the program at login,
-- after rows stored twice are merged.
CREATE TABLE IF NOT EXISTS `DatebodyList` (
  `NO`      int         NOT NULL AUTO_INCREMENT,
  `uid`     varchar(30) NOT NULL,
  `setdate` date        NOT NULL,
  `stature` double      DEFAULT NULL,
  `weight`  double      DEFAULT NULL,
  `bust`    double      DEFAULT NULL,
  `note`    text        DEFAULT '',
  PRIMARY KEY (`NO`),
  UNIQUE KEY `DatebodyList_uid_setdate` (`uid`, `setdate`),
  KEY `DatebodyList_setdate` (`setdate`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Average height and weight by age in whole years (0 to 18), filled from outside.
CREATE TABLE IF NOT EXISTS `bodyAverage` (
  `age`       int    NOT NULL,
  `m_stature` double DEFAULT NULL,
  `f_stature` double DEFAULT NULL,
  `m_weight`  double DEFAULT NULL,
  `f_weight`  double DEFAULT NULL,
  PRIMARY KEY (`age`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Standard weight by height in whole centimetres, filled from outside.
CREATE TABLE IF NOT EXISTS `stdweight` (
  `height` int    NOT NULL,
  `male`   double DEFAULT NULL,
  `female` double DEFAULT NULL,
  PRIMARY KEY (`height`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Guidance-message templates. A duplicate subject is refused by the program when
-- adding but allowed when renaming, hence no unique key on subject. No index on it
-- either: the list is read in table order.
CREATE TABLE IF NOT EXISTS `bodymsg` (
  `num`     int          NOT NULL AUTO_INCREMENT,
  `subject` varchar(100) DEFAULT NULL,
  `comment` text         DEFAULT NULL,
  `regdate` datetime     DEFAULT NULL,
  `moddate` datetime     DEFAULT NULL,
  PRIMARY KEY (`num`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- The guidance message of a member for a day, one row per member and day (unique key,
-- added at login to older databases as above). Rows are never deleted.
CREATE TABLE IF NOT EXISTS `bodymsghis` (
  `uid`     varchar(30) NOT NULL,
  `comment` text        DEFAULT NULL,
  `chk`     varchar(10) DEFAULT NULL,
  `regdate` date        NOT NULL,
  `moddate` date        DEFAULT NULL,
  UNIQUE KEY `bodymsghis_uid_regdate` (`uid`, `regdate`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Gym information: one row with uid 1, created outside and only updated here.
CREATE TABLE IF NOT EXISTS `b_tkdinfo` (
  `uid`        varchar(10)  NOT NULL,
  `name`       varchar(50)  DEFAULT NULL,
  `ename`      varchar(50)  DEFAULT NULL,
  `Cname`      varchar(30)  DEFAULT NULL,
  `Cename`     varchar(50)  DEFAULT NULL,
  `tel`        varchar(20)  DEFAULT NULL,
  `Fax`        varchar(20)  DEFAULT NULL,
  `Zipcode`    varchar(10)  DEFAULT NULL,
  `Gnum`       varchar(20)  DEFAULT NULL,
  `Address`    varchar(100) DEFAULT NULL,
  `Address2`   varchar(100) DEFAULT NULL,
  `hp_address` varchar(100) DEFAULT NULL,
  `Hp_email`   varchar(100) DEFAULT NULL,
  `Uname`      varchar(30)  DEFAULT NULL,
  `Uename`     varchar(50)  DEFAULT NULL,
  `Uphone`     varchar(20)  DEFAULT NULL,
  `Utel`       varchar(20)  DEFAULT NULL,
  `Uzipcode`   varchar(10)  DEFAULT NULL,
  `UAddress`   varchar(100) DEFAULT NULL,
  `Uaddress2`  varchar(100) DEFAULT NULL,
  `Uemail`     varchar(100) DEFAULT NULL,
  PRIMARY KEY (`uid`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- ---------------------------------------------------------------- fitness test

-- Test items (at most ten through the editor). NO is given by the program as the
-- largest NO plus 1 and orders the items.
CREATE TABLE IF NOT EXISTS `bodyItem` (
  `NO`              int         NOT NULL,
  `ExerciseAbility` varchar(50) DEFAULT NULL,
  `Skill`           varchar(50) DEFAULT NULL,
  `MeasureItem`     varchar(50) DEFAULT NULL,
  `Strength`        varchar(50) DEFAULT NULL,
  `StrengthUnit`    varchar(20) DEFAULT NULL,
  PRIMARY KEY (`NO`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- One measured value of one item in one measurement (DatebodyList.NO). The item texts
-- are copied when the row is created. A value row is found by (bodyList_NO,
-- MeasureItem) and the writers create it once per item, so the index is a plain one.
CREATE TABLE IF NOT EXISTS `bodyItemInfo` (
  `bodyList_NO`     int         NOT NULL,
  `ExerciseAbility` varchar(50) DEFAULT NULL,
  `Skill`           varchar(50) DEFAULT NULL,
  `MeasureItem`     varchar(50) NOT NULL DEFAULT '',
  `Strength`        varchar(50) DEFAULT NULL,
  `StrengthUnit`    varchar(20) DEFAULT NULL,
  `Measure_value`   double      DEFAULT NULL,
  KEY `bodyItemInfo_list_item` (`bodyList_NO`, `MeasureItem`),
  KEY `bodyItemInfo_item` (`MeasureItem`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Grading thresholds per age, sex and item. Rows also come from outside scripts, which
-- may repeat a combination (the first one found is used), so the index is a plain one.
CREATE TABLE IF NOT EXISTS `bodyItemAverage` (
  `age`         smallint    NOT NULL,
  `sex`         varchar(2)  NOT NULL DEFAULT '',
  `MeasureItem` varchar(50) NOT NULL DEFAULT '',
  `1S`          double      DEFAULT NULL,
  `2S`          double      DEFAULT NULL,
  `3S`          double      DEFAULT NULL,
  `4S`          double      DEFAULT NULL,
  `5S`          double      DEFAULT NULL,
  `UpperGB`     varchar(4)  DEFAULT NULL,
  KEY `bodyItemAverage_age_sex_item` (`age`, `sex`, `MeasureItem`),
  KEY `bodyItemAverage_item` (`MeasureItem`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Code tables of the item list. code is given by the program as the largest plus 1.
CREATE TABLE IF NOT EXISTS `b_bodyItem_ability` (
  `code`         int         NOT NULL,
  `ability_name` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

CREATE TABLE IF NOT EXISTS `b_bodyItem_field` (
  `code`  int         NOT NULL,
  `field` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

CREATE TABLE IF NOT EXISTS `b_bodyItem_skill` (
  `code`       int         NOT NULL,
  `skill_name` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- ---------------------------------------------------------------- personality test

-- Statements of the printed questionnaire: one per axis, pole and item number.
CREATE TABLE IF NOT EXISTS `m_questions` (
  `groupNo` int          NOT NULL,
  `partno`  int          NOT NULL,
  `no`      int          NOT NULL,
  `content` varchar(255) DEFAULT NULL,
  PRIMARY KEY (`groupNo`, `partno`, `no`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- ---------------------------------------------------------------- promotion tests
-- Written by the web site of the gym. The program only reads them.

-- One row per candidate and test.
CREATE TABLE IF NOT EXISTS `promotionList` (
  `no`              int         NOT NULL AUTO_INCREMENT,
  `uid`             varchar(30) NOT NULL,
  `setdate`         date        NOT NULL,
  `promotion_point` double      DEFAULT NULL,
  `decision`        varchar(20) DEFAULT NULL,
  `hoi`             varchar(10) DEFAULT NULL,
  PRIMARY KEY (`no`),
  KEY `promotionList_setdate` (`setdate`),
  KEY `promotionList_uid_setdate` (`uid`, `setdate`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Evaluation items. NO orders the grid columns.
CREATE TABLE IF NOT EXISTS `promotionItem` (
  `NO`      int         NOT NULL,
  `RepItem` varchar(50) DEFAULT NULL,
  `nick`    varchar(20) DEFAULT NULL,
  PRIMARY KEY (`NO`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Result of one candidate in one item: a whole-number score or a letter A to E.
-- Item names are matched case-sensitively by the program and a later row for the same
-- item overrides an earlier one, so (proList_NO, RepItem) is a plain index.
CREATE TABLE IF NOT EXISTS `promotionItemInfo` (
  `proList_NO`    int         NOT NULL,
  `RepItem`       varchar(50) NOT NULL DEFAULT '',
  `RepItem_Value` varchar(10) DEFAULT NULL,
  KEY `promotionItemInfo_list_item` (`proList_NO`, `RepItem`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Attendance book: one row per member and month, one text column per day (출석 marks a day attended).
CREATE TABLE IF NOT EXISTS `attendance` (
  `uid`   varchar(30) NOT NULL,
  `ydate` int         NOT NULL,
  `mdate` int         NOT NULL,
  `dy1`  varchar(10) DEFAULT NULL,
  `dy2`  varchar(10) DEFAULT NULL,
  `dy3`  varchar(10) DEFAULT NULL,
  `dy4`  varchar(10) DEFAULT NULL,
  `dy5`  varchar(10) DEFAULT NULL,
  `dy6`  varchar(10) DEFAULT NULL,
  `dy7`  varchar(10) DEFAULT NULL,
  `dy8`  varchar(10) DEFAULT NULL,
  `dy9`  varchar(10) DEFAULT NULL,
  `dy10` varchar(10) DEFAULT NULL,
  `dy11` varchar(10) DEFAULT NULL,
  `dy12` varchar(10) DEFAULT NULL,
  `dy13` varchar(10) DEFAULT NULL,
  `dy14` varchar(10) DEFAULT NULL,
  `dy15` varchar(10) DEFAULT NULL,
  `dy16` varchar(10) DEFAULT NULL,
  `dy17` varchar(10) DEFAULT NULL,
  `dy18` varchar(10) DEFAULT NULL,
  `dy19` varchar(10) DEFAULT NULL,
  `dy20` varchar(10) DEFAULT NULL,
  `dy21` varchar(10) DEFAULT NULL,
  `dy22` varchar(10) DEFAULT NULL,
  `dy23` varchar(10) DEFAULT NULL,
  `dy24` varchar(10) DEFAULT NULL,
  `dy25` varchar(10) DEFAULT NULL,
  `dy26` varchar(10) DEFAULT NULL,
  `dy27` varchar(10) DEFAULT NULL,
  `dy28` varchar(10) DEFAULT NULL,
  `dy29` varchar(10) DEFAULT NULL,
  `dy30` varchar(10) DEFAULT NULL,
  `dy31` varchar(10) DEFAULT NULL,
  PRIMARY KEY (`uid`, `ydate`, `mdate`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;
