#pragma once
#include "tzbase.h"

// Whether the registry holds the gym database target.
class TGym : public TZBase
{
public:
    static const char *const GymKey; // "\qavr\morvelta\"
    bool HasGymSettings();
};
