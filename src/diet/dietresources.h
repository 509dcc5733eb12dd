#pragma once

// Registers the pictures and the sheet layout compiled into this library (once; a static library's
// resources are not registered by themselves).
void initDietResources();
