#pragma once

// Registers the personality screen with the main window (navigation button "성격심리", menu items
// "성격심리 작성 / 인쇄" and "설문지 인쇄", the latter pressing the new screen's "설문지인쇄" at once).
// Called once at start-up, before the main window is used.
void RegisterPersonalityScreens();
