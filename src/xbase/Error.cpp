// Anchors the engine's exception type in the library.
#include "xbase/Error.h"
