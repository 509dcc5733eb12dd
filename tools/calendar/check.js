'use strict';
// Checks the calendar rows against independent sources and a few dates everyone knows:
// - lunar dates and day pillars of every day against korean-lunar-calendar (its own KASI table);
// - every solar-term moment against astronomy-engine's solar longitude (within 2 minutes);
// - year, month, day and hour pillars against manseryeok's own four-pillar calculation;
// - fixed dates below. Usage: node check.js (exit status 1 when a check fails).

const cal = require('./calendar');

const KNOWN = [
  // solar date, expected fields
  ['2000-01-01', { dy: '戊午', yr: '己卯', mn: '丙子', wk: '土', lunar: '1999-11-25', yun: 0, jg: '' }],
  ['2000-02-03', { yr: '己卯', mn: '丁丑', jg: '' }],
  ['2000-02-04', { yr: '庚辰', mn: '戊寅', jg: '입춘', si: 21, bun: 40 }],
  ['2024-02-04', { yr: '甲辰', mn: '丙寅', jg: '입춘', si: 17, bun: 27 }],
  ['1984-02-04', { yr: '癸亥', mn: '乙丑', jg: '' }],
  ['1984-02-05', { yr: '甲子', mn: '丙寅', jg: '입춘', si: 0, bun: 19 }], // 15:19 UTC: past midnight in Korea
  ['1987-06-22', { jg: '하지', si: 8, bun: 11 }], // 22:11 UTC, summer time (UTC+10) that year
  ['2020-04-23', { lunar: '2020-04-01', yun: 0 }],
  ['2020-05-22', { lunar: '2020-04-30', yun: 0 }],
  ['2020-05-23', { lunar: '2020-04-01', yun: 1 }],
  ['2020-06-20', { lunar: '2020-04-29', yun: 1 }],
  ['2020-06-21', { lunar: '2020-05-01', yun: 0 }],
  ['2017-06-24', { lunar: '2017-05-01', yun: 1 }],
  ['2023-03-22', { lunar: '2023-02-01', yun: 1 }],
  ['1997-02-08', { lunar: '1997-01-01', yun: 0 }], // Korean new year; a day after the Chinese one
  ['2026-02-17', { lunar: '2026-01-01', dy: '壬戌', mn: '庚寅', yr: '丙午' }],
];

const CONSTITUTIONS = ['목양', '목음', '화양', '화음', '토양', '토음', '금양', '금음', '수양', '수음'];

function verify(days, hours, signs, bodyfood) {
  const problems = [];
  const fail = (msg) => problems.push(msg);
  const bySolar = new Map(days.map((r) => [r.solar, r]));

  structure(days, fail);
  againstLunarTable(days, fail);
  terms(days, bySolar, fail);
  againstFourPillars(days, hours, fail);
  signTable(signs, fail);

  for (const [solar, want] of KNOWN) {
    const row = bySolar.get(solar);
    if (!row) { fail(`${solar}: no row`); continue; }
    for (const [k, v] of Object.entries(want)) {
      if (row[k] !== v) fail(`${solar}: ${k} is ${JSON.stringify(row[k])}, expected ${JSON.stringify(v)}`);
    }
  }

  const keys = bodyfood.map((b) => b.keyval);
  if (keys.length !== 10 || CONSTITUTIONS.some((k) => !keys.includes(k))) fail(`Tbodyfood keys: ${keys.join(',')}`);
  for (const b of bodyfood) {
    for (const c of ['general', 'goodfood', 'badfood']) if (!b[c] || !b[c].trim()) fail(`Tbodyfood ${b.keyval}: empty ${c}`);
  }
  return problems;
}

function structure(days, fail) {
  const stems = new Set(cal.STEMS), branches = new Set(cal.BRANCHES);
  const okPillar = (p) => typeof p === 'string' && p.length === 2 && stems.has(p[0]) && branches.has(p[1]);
  const lunarKeys = new Set();
  const idx = (p) => { for (let i = 0; i < 60; i++) if (cal.pillar(i) === p) return i; return -1; };
  days.forEach((r, i) => {
    if (r.num !== i + 1) fail(`${r.solar}: num ${r.num}, expected ${i + 1}`);
    const expect = new Date(Date.parse(`${cal.FIRST_DAY}T00:00:00Z`) + i * 86400000).toISOString().slice(0, 10);
    if (r.solar !== expect) fail(`row ${r.num}: solar ${r.solar}, expected ${expect}`);
    for (const c of ['yr', 'mn', 'dy']) if (!okPillar(r[c])) fail(`${r.solar}: bad ${c} ${r[c]}`);
    if (!/^\d{4}-\d\d-\d\d$/.test(r.lunar)) fail(`${r.solar}: bad lunar ${r.lunar}`);
    const key = `${r.lunar}/${r.yun}`;
    if (lunarKeys.has(key)) fail(`${r.solar}: lunar ${key} twice`);
    lunarKeys.add(key);
    if (i > 0) {
      const p = days[i - 1];
      if ((idx(p.dy) + 1) % 60 !== idx(r.dy)) fail(`${r.solar}: day pillar ${r.dy} does not follow ${p.dy}`);
      if (cal.WEEKDAYS[(cal.WEEKDAYS.indexOf(p.wk) + 1) % 7] !== r.wk) fail(`${r.solar}: weekday ${r.wk} after ${p.wk}`);
      // Pillars change only on a term day: the month at each opening term, the year at 입춘.
      if (r.mn !== p.mn && !['소한', '입춘', '경칩', '청명', '입하', '망종', '소서', '입추', '백로', '한로', '입동', '대설'].includes(r.jg)) {
        fail(`${r.solar}: month pillar changes without an opening term`);
      }
      if (r.yr !== p.yr && r.jg !== '입춘') fail(`${r.solar}: year pillar changes without 입춘`);
      if (r.mn !== p.mn && (idx(p.mn) + 1) % 60 !== idx(r.mn)) fail(`${r.solar}: month ${r.mn} does not follow ${p.mn}`);
    }
  });
}

function againstLunarTable(days, fail) {
  const KoreanLunarCalendar = require('korean-lunar-calendar');
  const c = new KoreanLunarCalendar();
  for (const r of days) {
    const [y, m, d] = r.solar.split('-').map(Number);
    if (!c.setSolarDate(y, m, d)) { fail(`${r.solar}: outside korean-lunar-calendar`); continue; }
    const l = c.getLunarCalendar();
    const lunar = `${String(l.year).padStart(4, '0')}-${String(l.month).padStart(2, '0')}-${String(l.day).padStart(2, '0')}`;
    if (lunar !== r.lunar || (l.intercalation ? 1 : 0) !== r.yun) {
      fail(`${r.solar}: lunar ${r.lunar}/${r.yun}, korean-lunar-calendar ${lunar}/${l.intercalation ? 1 : 0}`);
    }
    const gapjaDay = c.getChineseGapja().day.slice(0, 2);
    if (gapjaDay !== r.dy) fail(`${r.solar}: day pillar ${r.dy}, korean-lunar-calendar ${gapjaDay}`);
  }
}

function terms(days, bySolar, fail) {
  const A = require('astronomy-engine');
  const first = Number(cal.FIRST_DAY.slice(0, 4)), last = Number(cal.LAST_DAY.slice(0, 4));
  const list = cal.solarTerms(first, last);
  for (const t of list) {
    const lon = (285 + 15 * t.index) % 360;
    const found = A.SearchSunLongitude(lon, new Date(t.instant.getTime() - 5 * 86400000), 10);
    const diff = found ? Math.abs(found.date.getTime() - t.instant.getTime()) / 60000 : Infinity;
    if (!(diff <= 2)) fail(`${t.year} ${t.name}: ${t.instant.toISOString()} is ${diff.toFixed(1)} min from astronomy-engine`);
    const row = bySolar.get(t.date);
    if (!row || row.jg !== t.name || row.si !== t.hour || row.bun !== t.minute) {
      fail(`${t.year} ${t.name}: row ${t.date} has ${row && `${row.jg} ${row.si}:${row.bun}`}, expected ${t.hour}:${t.minute}`);
    }
  }
  const named = days.filter((r) => r.jg !== '');
  if (named.length !== list.length) fail(`${named.length} term days, expected ${list.length}`);
  for (const r of days) if (r.jg === '' && (r.si !== 0 || r.bun !== 0)) fail(`${r.solar}: hour without a term`);
}

// manseryeok reads its input as UTC+9 clock time; feed it that clock of the instant we mean.
function fourPillarsAt(instantMs, m) {
  const d = new Date(instantMs + 9 * 3600000);
  return m.calculateFourPillars({
    year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate(),
    hour: d.getUTCHours(), minute: d.getUTCMinutes(),
  }).toHanjaObject();
}

function againstFourPillars(days, hours, fail) {
  const m = require('manseryeok');
  const first = Number(cal.FIRST_DAY.slice(0, 4)), last = Number(cal.LAST_DAY.slice(0, 4));
  const termOf = new Map(cal.solarTerms(first, last).map((t) => [t.date, t]));
  const strip = (s) => s.hanja;
  days.forEach((r, i) => {
    const t = termOf.get(r.solar);
    if (!t) {
      const p = fourPillarsAt(Date.parse(`${r.solar}T12:00:00Z`) - 9 * 3600000, m);
      if (strip(p.year) !== r.yr || strip(p.month) !== r.mn || strip(p.day) !== r.dy) {
        fail(`${r.solar}: ${r.yr} ${r.mn} ${r.dy}, manseryeok ${p.year.hanja} ${p.month.hanja} ${p.day.hanja}`);
      }
      return;
    }
    // A minute after the term: this row's pillars; a minute before: the previous row's.
    const after = fourPillarsAt(t.instant.getTime() + 60000, m);
    if (strip(after.year) !== r.yr || strip(after.month) !== r.mn) {
      fail(`${r.solar} after ${t.name}: ${r.yr} ${r.mn}, manseryeok ${after.year.hanja} ${after.month.hanja}`);
    }
    if (i > 0) {
      const before = fourPillarsAt(t.instant.getTime() - 60000, m);
      if (strip(before.year) !== days[i - 1].yr || strip(before.month) !== days[i - 1].mn) {
        fail(`${r.solar} before ${t.name}: ${days[i - 1].yr} ${days[i - 1].mn}, manseryeok ${before.year.hanja} ${before.month.hanja}`);
      }
    }
  });

  // Hour pillars: ten consecutive days give every day stem once.
  const byKey = new Map(hours.map((h) => [`${h.gan}${h.si}`, h]));
  if (hours.length !== 120 || byKey.size !== 120) fail(`${hours.length} hour pillars, expected 120 distinct`);
  const start = Date.parse('2000-01-01T00:00:00Z');
  for (let k = 0; k < 10; k++) {
    const dayStem = cal.pillar(cal.dayCycle(start + k * 86400000))[0];
    for (let b = 1; b <= 12; b++) {
      const clock = start + k * 86400000 + (2 * (b - 1) * 60 + 30) * 60000; // 00:30, 02:30, ... 22:30
      const p = m.calculateFourPillars({
        year: 2000, month: 1, day: 1 + k, hour: new Date(clock).getUTCHours(), minute: 30,
      }).toHanjaObject();
      const h = byKey.get(`${dayStem}${b}`);
      if (!h || h.hval !== p.hour.hanja) fail(`hour pillar ${dayStem}/${b}: ${h && h.hval}, manseryeok ${p.hour.hanja}`);
    }
  }
}

function signTable(signs, fail) {
  const m = require('manseryeok');
  const el = { 목: '木', 화: '火', 토: '土', 금: '金', 수: '水' };
  const want = [];
  m.HEAVENLY_STEMS.forEach((s, i) => want.push([m.HEAVENLY_STEMS_HANJA[i], m.getHeavenlyStemYinYang(s), m.getHeavenlyStemElement(s)]));
  m.EARTHLY_BRANCHES.forEach((s, i) => want.push([m.EARTHLY_BRANCHES_HANJA[i], m.getEarthlyBranchYinYang(s), m.getEarthlyBranchElement(s)]));
  if (signs.length !== 22) fail(`${signs.length} signs, expected 22`);
  for (const [c, yy, e] of want) {
    const row = signs.find((s) => s.ganji === c);
    const pm = yy === '양' ? '+' : '-';
    if (!row || row.pm !== pm || row.gjval !== el[e]) fail(`sign of ${c}: ${row && row.pm + row.gjval}, expected ${pm}${el[e]}`);
  }
}

module.exports = { verify };

if (require.main === module) {
  const bodyfood = require('./bodyfood');
  const days = cal.buildDays();
  const problems = verify(days, cal.buildHourPillars(), cal.buildSigns(), bodyfood);
  for (const p of problems.slice(0, 50)) console.error(p);
  const n = days.length;
  console.log(problems.length ? `${problems.length} check(s) failed` : `all checks passed (${n} days ${cal.FIRST_DAY} to ${cal.LAST_DAY})`);
  process.exit(problems.length ? 1 : 0);
}
