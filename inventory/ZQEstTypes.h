#pragma once
// Records of the inventory engine that the shared types (zqtypes.h) do not hold: the
// operation catalogue and the open competences.

#include "data/zqtypes.h"

#include <QDate>
#include <array>

// What the code conversion answers for a text that names no operation: no class, no
// description, nothing to post or reverse.
constexpr TOperacao opDesconhecida = static_cast<TOperacao>(kTOperacaoCount);

// The catalogue: description and code of each operation, by ordinal.
const std::array<TStrOperacao, kTOperacaoCount>& EstCatalogoOperacoes();

// Open competences: start and end of the first open month, then of the second (the second
// repeats the first when only one is open).
struct TCompetenciasAbertas {
  QDate Inicio1;
  QDate Fim1;
  QDate Inicio2;
  QDate Fim2;
};

