// Number fields of the column files: right-aligned, "." as decimal point
// whatever the locale. The conversions live with the other number texts.
#pragma once

#include "core/number_text.h"
