#include "runtime/shell/shell.h"
