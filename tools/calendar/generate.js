'use strict';
// Writes db/demo-calendar.sql: the rows of the calendar database. Usage: node generate.js [OUT]
// The checks of check.js run first; nothing is written when one fails.

const fs = require('fs');
const path = require('path');
const cal = require('./calendar');
const bodyfood = require('./bodyfood');
const { verify } = require('./check');

const ROWS_PER_INSERT = 500;

function sqlText(s) {
  // Plain literals only: the program's statement splitter and the mariadb client must both read
  // the file, whatever NO_BACKSLASH_ESCAPES says.
  if (/[\\;\0]/.test(s)) throw new Error(`unsupported character in ${JSON.stringify(s)}`);
  return `'${s.replace(/'/g, "''")}'`;
}

function sqlValue(v) {
  if (typeof v === 'number') {
    if (!Number.isInteger(v)) throw new Error(`not an integer: ${v}`);
    return String(v);
  }
  return sqlText(v);
}

function inserts(table, columns, rows) {
  const out = [];
  for (let i = 0; i < rows.length; i += ROWS_PER_INSERT) {
    const chunk = rows.slice(i, i + ROWS_PER_INSERT)
      .map((r) => `(${columns.map((c) => sqlValue(r[c])).join(',')})`);
    out.push(`INSERT INTO ${table} (${columns.join(', ')}) VALUES\n${chunk.join(',\n')};`);
  }
  return out.join('\n');
}

function main() {
  const out = process.argv[2] || path.join(__dirname, '..', '..', 'db', 'demo-calendar.sql');
  const days = cal.buildDays();
  const hours = cal.buildHourPillars();
  const signs = cal.buildSigns();

  const problems = verify(days, hours, signs, bodyfood);
  if (problems.length) {
    for (const p of problems.slice(0, 50)) console.error(p);
    console.error(`${problems.length} check(s) failed; nothing written`);
    process.exit(1);
  }

  const pkg = (n) => require(`${n}/package.json`).version;
  // Comments stay free of quotes and semicolons, so that even a simple statement splitter reads them.
  const sql = [
    '-- Rows of the calendar database, written by tools/calendar (node generate.js), not edited by hand.',
    `-- Days ${cal.FIRST_DAY} to ${cal.LAST_DAY}, lunar dates and solar-term moments from manseryeok ${pkg('manseryeok')},`,
    `-- term hour and minute on the Korean clock of the day (${cal.ZONE}, tz ${process.versions.tz || '?'}).`,
    '-- Load after calendar-schema.sql with a utf8mb4 client connection. The tables are emptied first.',
    '',
    'DELETE FROM Tmanseryeok;',
    'DELETE FROM Tdiagramilsanggisi;',
    'DELETE FROM TBdiagramganji;',
    'DELETE FROM Tbodyfood;',
    '',
    inserts('Tmanseryeok', ['num', 'yr', 'mn', 'dy', 'si', 'bun', 'jg', 'solar', 'lunar', 'wk', 'yun'], days),
    '',
    inserts('Tdiagramilsanggisi', ['gan', 'si', 'kval', 'hval'], hours),
    '',
    inserts('TBdiagramganji', ['ganji', 'pm', 'gjval'], signs),
    '',
    inserts('Tbodyfood', ['keyval', 'general', 'goodfood', 'badfood'], bodyfood),
    '',
  ].join('\n');
  fs.writeFileSync(out, sql);
  console.log(`${out}: ${days.length} days, ${hours.length} hour pillars, ${signs.length} signs, ` +
    `${bodyfood.length} constitutions, ${(Buffer.byteLength(sql) / 1e6).toFixed(1)} MB`);
}

main();
