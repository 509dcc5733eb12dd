#pragma once

// Registers the promotion screens with the main window (navigation button "승급심사 평가표" and the menu
// item "승급심사평가표 인쇄": the test list on the left, the candidate grid in the work panel) and the
// score sheets as the member list's score-book print. Called once at start-up, before the main window
// is used.
void RegisterPromotionScreens();
