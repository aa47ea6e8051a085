#pragma once
// The code-table and city screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasCadastrosGerais();
