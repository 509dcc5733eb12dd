#pragma once

// Registers the editors of the fitness test with the main window: "종목별 평가기준설정" (criteria),
// "체력측정 항목작성" (item list), "체력측정 항목구분" (measured events), "체력측정 기능구분" (skills) and
// "운동능력 구분" (abilities). Called once at start-up, before the main window is used.
void RegisterPapsEditors();
