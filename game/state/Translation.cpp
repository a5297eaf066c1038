// The process-wide game state of Translation; its tables are compile-time constants in the header.
#include "state/Translation.h"

int32_t Translation::languageindex = 0;
int32_t Translation::LevelIndex = 0;
int32_t Translation::lettersinWord = 0;
