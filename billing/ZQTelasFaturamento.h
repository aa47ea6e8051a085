#pragma once
// The billing screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasFaturamento();
