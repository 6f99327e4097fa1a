// The registries of RoundScreen and RoundWindows live in their header; this unit gives the play
// library an object file while the rest of it is still headers.
#include "play/RoundScreen.h"
