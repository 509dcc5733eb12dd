#pragma once

// Registers the diet screen with the main window (navigation button "식이요법", which shows the member
// list with its class filter disabled beside it, and the two menu items "체질에 맞는 식이요법 인쇄", which
// show the screen alone). Called once at start-up, before the main window is used.
void RegisterDietScreens();
