'use strict';
// Builds the rows of the perpetual calendar. The lunar dates and the moments of the solar terms come
// from the `manseryeok` package (Korean lunar calendar, terms to the minute); the pillars follow from
// them by the usual counting rules.

const { solarToLunar, getSolarTermsOfYear } = require('manseryeok');

const STEMS = ['甲', '乙', '丙', '丁', '戊', '己', '庚', '辛', '壬', '癸'];
const STEMS_HANGUL = ['갑', '을', '병', '정', '무', '기', '경', '신', '임', '계'];
const BRANCHES = ['子', '丑', '寅', '卯', '辰', '巳', '午', '未', '申', '酉', '戌', '亥'];
const BRANCHES_HANGUL = ['자', '축', '인', '묘', '진', '사', '오', '미', '신', '유', '술', '해'];
const ELEMENTS = ['木', '火', '土', '金', '水'];
// Sunday first, as Date.getUTCDay() counts.
const WEEKDAYS = ['日', '月', '火', '水', '木', '金', '土'];
// Element of each branch: 子 水, 丑 土, 寅 木, ...
const BRANCH_ELEMENTS = [4, 2, 0, 0, 2, 1, 1, 2, 3, 3, 2, 4];

const FIRST_DAY = '1950-01-01';
const LAST_DAY = '2030-12-31';
// Korean clock time, summer time and the UTC+8:30 years included: a birth time is written down
// by the clock on the wall, so the term moments must be too.
const ZONE = 'Asia/Seoul';
const DAY_MS = 86400000;

const mod = (a, n) => ((a % n) + n) % n;
const pad = (n, w = 2) => String(n).padStart(w, '0');
const ymd = (y, m, d) => `${pad(y, 4)}-${pad(m)}-${pad(d)}`;

/** Two-character pillar (Hanja) of a position 0..59 in the sixty-day cycle (0 = 甲子). */
function pillar(i) {
  return STEMS[mod(i, 10)] + BRANCHES[mod(i, 12)];
}

function pillarHangul(i) {
  return STEMS_HANGUL[mod(i, 10)] + BRANCHES_HANGUL[mod(i, 12)];
}

/** Sixty-cycle position of a civil day; 2000-01-01 is 戊午 (54). */
function dayCycle(utcMs) {
  const jdn = Math.floor(utcMs / DAY_MS) + 2440588;
  return mod(jdn + 49, 60);
}

let clock;
/** Wall-clock date and time in Korea of an instant. */
function koreanClock(date) {
  if (!clock) {
    clock = new Intl.DateTimeFormat('en-CA', {
      timeZone: ZONE, year: 'numeric', month: '2-digit', day: '2-digit',
      hour: '2-digit', minute: '2-digit', hourCycle: 'h23',
    });
  }
  const p = Object.fromEntries(clock.formatToParts(date).map((x) => [x.type, x.value]));
  return { date: `${p.year}-${p.month}-${p.day}`, hour: Number(p.hour), minute: Number(p.minute) };
}

/** Every solar term from `fromYear` to `toYear`, with its Korean clock date, hour and minute. */
function solarTerms(fromYear, toYear) {
  const terms = [];
  for (let y = fromYear; y <= toYear; y++) {
    for (const t of getSolarTermsOfYear(y)) {
      const k = koreanClock(t.date);
      // Even indexes (소한, 입춘, 경칩, ...) open a month of the pillars.
      terms.push({ year: y, index: t.index, name: t.name, hanja: t.hanja, instant: t.date,
        date: k.date, hour: k.hour, minute: k.minute, opensMonth: t.index % 2 === 0 });
    }
  }
  terms.sort((a, b) => a.instant - b.instant);
  return terms;
}

/**
 * Year and month pillar positions in force after a month-opening term.
 * Term index 2 (입춘) opens 寅, the first month of the pillar year; index 0 (소한) opens 丑, the
 * last month of the previous pillar year.
 */
function monthAfterTerm(term) {
  const order = mod(term.index / 2 - 1, 12); // 0 = 寅 ... 11 = 丑
  const pillarYear = term.index === 0 ? term.year - 1 : term.year;
  return {
    year: mod(pillarYear - 4, 60), // 1984 was 甲子
    month: mod((pillarYear - 1984) * 12 + order + 2, 60), // 1984's 寅 month was 丙寅
  };
}

/** One row per day from FIRST_DAY to LAST_DAY, `num` counting from 1. */
function buildDays(first = FIRST_DAY, last = LAST_DAY) {
  const start = Date.parse(`${first}T00:00:00Z`);
  const end = Date.parse(`${last}T00:00:00Z`);
  const y0 = new Date(start).getUTCFullYear();
  const y1 = new Date(end).getUTCFullYear();
  const terms = solarTerms(y0 - 1, y1 + 1);
  const termOfDay = new Map(terms.map((t) => [t.date, t]));
  const opening = terms.filter((t) => t.opensMonth);

  const rows = [];
  let k = -1; // last month-opening term whose day is not after the current day
  for (let t = start, num = 1; t <= end; t += DAY_MS, num++) {
    const d = new Date(t);
    const Y = d.getUTCFullYear(), M = d.getUTCMonth() + 1, D = d.getUTCDate();
    const solar = ymd(Y, M, D);
    while (k + 1 < opening.length && opening[k + 1].date <= solar) k++;
    if (k < 0) throw new Error(`no month-opening term before ${solar}`);
    const pillars = monthAfterTerm(opening[k]);
    const lunar = solarToLunar(Y, M, D);
    const term = termOfDay.get(solar);
    rows.push({
      num,
      yr: pillar(pillars.year),
      mn: pillar(pillars.month),
      dy: pillar(dayCycle(t)),
      si: term ? term.hour : 0,
      bun: term ? term.minute : 0,
      jg: term ? term.name : '',
      solar,
      lunar: ymd(lunar.year, lunar.month, lunar.day),
      wk: WEEKDAYS[d.getUTCDay()],
      yun: lunar.isLeapMonth ? 1 : 0,
    });
  }
  return rows;
}

/** Hour pillar of each day stem and hour branch (1 = 子 ... 12 = 亥). */
function buildHourPillars() {
  const rows = [];
  for (let s = 0; s < 10; s++) {
    for (let b = 1; b <= 12; b++) {
      // The 子 hour of a 甲 or 己 day is 甲子, of a 乙 or 庚 day 丙子, and so on.
      const stem = mod(2 * s + b - 1, 10);
      const i = cycleIndex(stem, b - 1);
      rows.push({ gan: STEMS[s], si: b, kval: pillarHangul(i), hval: pillar(i) });
    }
  }
  return rows;
}

/** Position in the sixty-cycle of a stem and a branch of equal parity. */
function cycleIndex(stem, branch) {
  for (let i = 0; i < 60; i++) if (i % 10 === stem && i % 12 === branch) return i;
  throw new Error(`no pillar for stem ${stem} and branch ${branch}`);
}

/** Sign and element of the ten stems and twelve branches. */
function buildSigns() {
  const rows = [];
  STEMS.forEach((c, i) => rows.push({ ganji: c, pm: i % 2 === 0 ? '+' : '-', gjval: ELEMENTS[Math.floor(i / 2)] }));
  BRANCHES.forEach((c, i) => rows.push({ ganji: c, pm: i % 2 === 0 ? '+' : '-', gjval: ELEMENTS[BRANCH_ELEMENTS[i]] }));
  return rows;
}

module.exports = {
  STEMS, BRANCHES, ELEMENTS, WEEKDAYS, FIRST_DAY, LAST_DAY, ZONE,
  pillar, dayCycle, koreanClock, solarTerms, buildDays, buildHourPillars, buildSigns,
};
