#pragma once

// Registers the layouts and pictures compiled into the static library; safe to call more than once.
void initPersonalityResources();
