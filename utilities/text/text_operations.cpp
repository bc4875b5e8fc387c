#include "utilities/text/text_operations.h"
