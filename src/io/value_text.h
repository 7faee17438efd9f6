// The locale-free number parsers live with the other number texts; the
// readers of src/io include them through here.
#pragma once

#include "core/number_text.h"
