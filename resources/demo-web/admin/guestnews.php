<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>공지사항</title>
<style>
  body { margin: 0; font-family: "NanumGothic", "Nanum Gothic", "Malgun Gothic", sans-serif; color: #222; background: #fff; }
  header { background: #1c3a70; color: #fff; padding: 18px 28px; }
  header h1 { margin: 0; font-size: 22px; }
  header p { margin: 6px 0 0; font-size: 13px; color: #c8d6f0; }
  main { padding: 20px 28px; max-width: 980px; }
  table { width: 100%; border-collapse: collapse; font-size: 14px; }
  th { background: #eef2f9; border-top: 2px solid #1c3a70; border-bottom: 1px solid #c9d3e6; padding: 9px 8px; text-align: center; }
  td { border-bottom: 1px solid #e3e7ef; padding: 9px 8px; }
  td.no, td.date { text-align: center; color: #666; white-space: nowrap; }
  tr.pin td { background: #fff8e6; font-weight: bold; }
  .tag { display: inline-block; font-size: 11px; padding: 1px 6px; border-radius: 3px; margin-right: 6px; color: #fff; background: #c0392b; }
  .tag.up { background: #2e7d32; }
  .tag.info { background: #1565c0; }
  article { margin-top: 26px; padding: 16px 20px; background: #f7f9fc; border: 1px solid #dde3ee; border-radius: 4px; font-size: 14px; line-height: 1.7; }
  article h2 { margin: 0 0 8px; font-size: 16px; color: #1c3a70; }
  footer { padding: 16px 28px; font-size: 12px; color: #888; }
</style>
</head>
<body>
<header>
  <h1>공지사항</h1>
  <p>프로그램 업데이트, 체력측정 기준 변경, 도장 운영에 필요한 소식을 알려 드립니다.</p>
</header>
<main>
<table>
  <thead><tr><th style="width:60px">번호</th><th>제목</th><th style="width:110px">등록일</th></tr></thead>
  <tbody>
    <tr class="pin"><td class="no">공지</td><td><span class="tag">중요</span>새 학년도 PAPS 평가기준이 반영되었습니다</td><td class="date">2010-02-22</td></tr>
    <tr><td class="no">12</td><td><span class="tag up">업데이트</span>신체발달카드 인쇄 화면이 개선되었습니다</td><td class="date">2010-02-18</td></tr>
    <tr><td class="no">11</td><td><span class="tag info">안내</span>키·몸무게 측정기 연결 방법 안내 (COM 포트 설정)</td><td class="date">2010-02-10</td></tr>
    <tr><td class="no">10</td><td>설 연휴 고객지원 휴무 안내</td><td class="date">2010-02-08</td></tr>
    <tr><td class="no">9</td><td><span class="tag info">안내</span>성격심리 설문지를 인쇄하기 전에 확인할 점</td><td class="date">2010-01-27</td></tr>
    <tr><td class="no">8</td><td>겨울방학 체력 향상 프로그램 예시 자료를 올렸습니다</td><td class="date">2010-01-15</td></tr>
    <tr><td class="no">7</td><td><span class="tag up">업데이트</span>승급심사 평가표에 심사 항목을 추가할 수 있습니다</td><td class="date">2010-01-04</td></tr>
  </tbody>
</table>
<article>
  <h2>새 학년도 PAPS 평가기준이 반영되었습니다</h2>
  <p>학생건강체력평가(PAPS)의 종목별 평가기준이 새 학년도에 맞게 바뀌었습니다. 프로그램을 처음 실행하면
  기초 데이터를 초기화할지 묻는 창이 한 번 나타납니다. <b>예</b>를 누르면 종목과 평가기준이 새로 들어가고,
  이미 입력하신 원생의 측정 기록은 그대로 남습니다.</p>
  <p>측정 결과를 인쇄하기 전에 [학생건강체력시스템(PAPS)] → [종목별 평가기준설정]에서 학년별 기준을 한 번
  확인해 주십시오. 문의는 화면 위쪽 제목줄의 고객지원 전화번호로 해 주시면 됩니다.</p>
</article>
</main>
<footer>이 페이지는 시연용으로 만든 예시 공지입니다.</footer>
</body>
</html>
