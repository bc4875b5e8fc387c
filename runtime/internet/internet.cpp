#include "runtime/internet/internet.h"

namespace rt {

const char* InternetLibraryName() { return "internet.rtl"; }

}  // namespace rt
