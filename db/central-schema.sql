-- Central account database (morvelta): the gym accounts read at login and the
-- answer weights and type texts of the personality test. The program only reads it.
--
-- Texts are stored as euckr, so the code page 949 bytes the program sends pass the
-- server unchanged. Run by the mariadb client and by the program script runner:
-- plain statements only, safe to run again.

-- One row per gym account. sid is the host of the gym database, dbname its name.
-- s_passwd is wide enough for a salted hash should the accounts move away from plain text.
CREATE TABLE IF NOT EXISTS `smsdata` (
  `s_id`     varchar(30)  NOT NULL,
  `s_passwd` varchar(255) NOT NULL DEFAULT '',
  `s_gname`  varchar(50)  DEFAULT NULL,
  `sid`      varchar(100) DEFAULT NULL,
  `tel`      varchar(20)  DEFAULT NULL,
  `dbname`   varchar(64)  DEFAULT NULL,
  `bigo`     varchar(20)  DEFAULT NULL,
  PRIMARY KEY (`s_id`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Answer weights, ten items per axis and pole. The scoring reads them with
-- order by groupno, partno and takes the rows in the order returned, so the item
-- number is the last part of the primary key: the clustered index then hands the
-- rows back in item order.
CREATE TABLE IF NOT EXISTS `m_questions` (
  `groupno` int NOT NULL,
  `partno`  int NOT NULL,
  `no`      int NOT NULL,
  `mscore`  int NOT NULL DEFAULT 0,
  `fscore`  int NOT NULL DEFAULT 0,
  PRIMARY KEY (`groupno`, `partno`, `no`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Texts of the sixteen four-letter types, printed on the result sheet.
CREATE TABLE IF NOT EXISTS `type_indicator` (
  `typeCode`  varchar(4) NOT NULL,
  `contents0` text DEFAULT NULL,
  `contents1` text DEFAULT NULL,
  `contents2` text DEFAULT NULL,
  `contents3` text DEFAULT NULL,
  `contents4` text DEFAULT NULL,
  PRIMARY KEY (`typeCode`)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;
