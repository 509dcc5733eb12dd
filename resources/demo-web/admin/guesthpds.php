<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>도장 경영자료</title>
<style>
  body { margin: 0; font-family: "NanumGothic", "Nanum Gothic", "Malgun Gothic", sans-serif; color: #222; background: #fff; }
  header { background: #2e5e3a; color: #fff; padding: 18px 28px; }
  header h1 { margin: 0; font-size: 22px; }
  header p { margin: 6px 0 0; font-size: 13px; color: #cfe6d4; }
  main { padding: 20px 28px; max-width: 980px; }
  .cards { display: flex; flex-wrap: wrap; gap: 14px; }
  .card { flex: 1 1 280px; border: 1px solid #dbe5dd; border-radius: 5px; padding: 14px 16px; background: #fafcfa; }
  .card h2 { margin: 0 0 6px; font-size: 15px; color: #2e5e3a; }
  .card p { margin: 0 0 8px; font-size: 13px; line-height: 1.6; color: #444; }
  .card .meta { font-size: 12px; color: #888; }
  h3 { margin: 28px 0 10px; font-size: 16px; color: #2e5e3a; }
  table { width: 100%; border-collapse: collapse; font-size: 14px; }
  th { background: #edf4ee; border-top: 2px solid #2e5e3a; border-bottom: 1px solid #c8d9cb; padding: 8px; }
  td { border-bottom: 1px solid #e4ebe5; padding: 8px; }
  td.num { text-align: right; white-space: nowrap; }
  footer { padding: 16px 28px; font-size: 12px; color: #888; }
</style>
</head>
<body>
<header>
  <h1>도장 경영자료</h1>
  <p>원생 관리, 학부모 상담, 수련 프로그램 운영에 바로 쓸 수 있는 자료 모음입니다.</p>
</header>
<main>
<div class="cards">
  <div class="card">
    <h2>학부모 상담 길잡이</h2>
    <p>성장발육진단표와 체력측정 결과를 가지고 학부모와 상담할 때 순서와 말하는 방법을 정리했습니다.</p>
    <div class="meta">상담 · 2010-02-15</div>
  </div>
  <div class="card">
    <h2>방학 특강 운영 계획표</h2>
    <p>유아부·초등부로 나눈 4주 특강 일정, 준비물, 안전 수칙, 가정통신문 예시를 담았습니다.</p>
    <div class="meta">프로그램 · 2010-01-20</div>
  </div>
  <div class="card">
    <h2>승급심사 진행 체크리스트</h2>
    <p>심사 한 달 전부터 당일까지 해야 할 일, 심사위원 배치, 평가표 인쇄 순서를 확인하세요.</p>
    <div class="meta">심사 · 2010-01-08</div>
  </div>
  <div class="card">
    <h2>원생 재등록률 높이기</h2>
    <p>출석이 줄어든 원생에게 보내는 안내문 예시와 월별 목표 관리표 양식입니다.</p>
    <div class="meta">경영 · 2009-12-28</div>
  </div>
</div>

<h3>월별 운영 지표 예시</h3>
<table>
  <thead><tr><th>월</th><th>재원생</th><th>신규 등록</th><th>재등록률</th><th>체력측정 실시</th></tr></thead>
  <tbody>
    <tr><td>2009년 11월</td><td class="num">86명</td><td class="num">7명</td><td class="num">91%</td><td class="num">64명</td></tr>
    <tr><td>2009년 12월</td><td class="num">89명</td><td class="num">9명</td><td class="num">88%</td><td class="num">71명</td></tr>
    <tr><td>2010년 1월</td><td class="num">95명</td><td class="num">12명</td><td class="num">93%</td><td class="num">80명</td></tr>
  </tbody>
</table>
</main>
<footer>이 페이지는 시연용으로 만든 예시 자료입니다.</footer>
</body>
</html>
