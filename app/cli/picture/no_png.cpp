// hhlab map --png in a build without the Qt workbench: refused.
#include "../map_picture_writer.h"

#include "core/error.h"

namespace hhlab::cli {

void WriteMapPng(const USMapSettings&, const USMap&, const std::string&) {
  throw InputError("--png needs the Qt workbench: this hhlab was built without it (HHLAB_BUILD_GUI=OFF)");
}

}  // namespace hhlab::cli
