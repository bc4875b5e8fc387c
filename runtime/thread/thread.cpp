/*
 * Supplies the library's file name as a string literal, which lives for the whole run and is never
 * freed.
 */
#include "runtime/thread/thread.h"

namespace rt {

const char* ThreadLibraryName() { return "thread.rtl"; }

}  // namespace rt
