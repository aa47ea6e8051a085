#pragma once
// The professional and supplier screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasProfissionais();
