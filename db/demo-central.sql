-- Demo accounts of the central database. Both log in to the demo gym database
-- gym_demo on the private server at 127.0.0.1.
-- These passwords are demo values for the local test server only.

INSERT INTO `smsdata` (`s_id`, `s_passwd`, `s_gname`, `sid`, `tel`, `dbname`, `bigo`) VALUES
  ('demo', 'demo1234', '자르밋 태권도', '127.0.0.1', '02-123-4567', 'gym_demo', '태권도'),
  ('test', 'test1234', '자르밋 태권도', '127.0.0.1', '02-123-4567', 'gym_demo', '태권도');
