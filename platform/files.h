// Platform layer: the plain file layer under the data-file stream table, and
// directory calls. A path that does not exist as written is resolved
// component by component case-insensitively (data copied from a
// case-insensitive file system loads as it is).
#pragma once
#include <cstdint>
#include <cstdio>
