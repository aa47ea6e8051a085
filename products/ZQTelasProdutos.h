#pragma once
// The product screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasProdutos();
