// The shared text and number routines of every form, by concern: widths and cuts (textwidth.h), numbers
// and amounts (textnumber.h), telephone and business numbers (textphone.h). Include the one you need.
#pragma once

#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
