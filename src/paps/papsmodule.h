#pragma once

// Registers the fitness-test screen with the main window: its navigation button and menu item
// "건강·운동기능체력 측정 / 인쇄" show it in the entry layout, the menu item "신체발달카드 인쇄" in the card
// layout. Called once at start-up, before the main window is used.
void RegisterPapsScreens();
