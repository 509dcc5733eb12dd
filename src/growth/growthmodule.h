#pragma once

// Registers the growth diagnosis with the main window: the screen for the navigation button
// "성장발육진단표" and the menu item "키,몸무게 측정 / 비만도 인쇄", and the growth sheet as the member
// list's print command. Called once at start-up, before the main window is used.
void RegisterGrowthScreens();
