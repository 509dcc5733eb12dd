-- Calendar database: the perpetual calendar the diet sheet reads. The program only reads these
-- tables, whose rows come from tools/calendar (db/demo-calendar.sql).
-- Pillars, stems and branches are Hanja (甲子), weekdays Hanja (月 .. 日), elements Hanja (木 火 土 金 水),
-- solar-term names and constitution keys Hangul (입춘, 목양).

-- One row per day, consecutive days with consecutive numbers.
CREATE TABLE IF NOT EXISTS Tmanseryeok (
  num   INT NOT NULL,                  -- day number
  yr    VARCHAR(2) NOT NULL,           -- year pillar, changes at 입춘
  mn    VARCHAR(2) NOT NULL,           -- month pillar, changes at the opening term of the month
  dy    VARCHAR(2) NOT NULL,           -- day pillar
  si    INT NOT NULL DEFAULT 0,        -- hour of the solar term that begins this day (Korean clock)
  bun   INT NOT NULL DEFAULT 0,        -- minute of that moment
  jg    VARCHAR(4) NOT NULL DEFAULT '', -- name of that term, empty on other days
  solar CHAR(10) NOT NULL,             -- yyyy-mm-dd
  lunar CHAR(10) NOT NULL,             -- yyyy-mm-dd of the Korean lunar calendar
  wk    VARCHAR(1) NOT NULL,           -- weekday
  yun   INT NOT NULL DEFAULT 0,        -- 1 when the lunar date lies in a leap month
  PRIMARY KEY (num),
  UNIQUE KEY ix_manseryeok_solar (solar),
  UNIQUE KEY ix_manseryeok_lunar (lunar, yun)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Hour pillar of a day stem and an hour branch (1 = 子 .. 12 = 亥).
CREATE TABLE IF NOT EXISTS Tdiagramilsanggisi (
  gan  VARCHAR(1) NOT NULL,            -- day stem
  si   INT NOT NULL,                   -- hour branch number
  kval VARCHAR(2) NOT NULL DEFAULT '', -- the hour pillar read in Hangul
  hval VARCHAR(2) NOT NULL,            -- the hour pillar
  PRIMARY KEY (gan, si)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Sign and element of each stem and branch.
CREATE TABLE IF NOT EXISTS TBdiagramganji (
  ganji VARCHAR(1) NOT NULL,           -- one stem or branch
  pm    VARCHAR(1) NOT NULL,           -- + yang, - yin
  gjval VARCHAR(1) NOT NULL,           -- element
  PRIMARY KEY (ganji)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;

-- Diet texts of the ten constitutions.
CREATE TABLE IF NOT EXISTS Tbodyfood (
  keyval   VARCHAR(4) NOT NULL,        -- 목양, 목음, .. 수음
  general  TEXT NOT NULL,
  goodfood TEXT NOT NULL,
  badfood  TEXT NOT NULL,
  PRIMARY KEY (keyval)
) ENGINE=InnoDB DEFAULT CHARSET=euckr COLLATE=euckr_korean_ci;
