#pragma once
// The lookups the room screens share: room type, sector and medical area, each refusing
// unknown and inactive rows with its message, with a search of active rows.

#include "forms/ZQFormBuilder.h"

class QObject;

namespace zq::estrutura {

struct TLockupsQuarto {
  TZQLockup* TipoQuarto = nullptr;
  TZQLockup* Setor = nullptr;
  TZQLockup* Especialidade = nullptr;
};

// Three rows of the builder; `setorInternamento` limits sectors to inpatient ones; the
// inactive messages differ between the screens.
TLockupsQuarto CriaLockupsQuarto(TZQFormBuilder& campos, QObject* dono, bool setorInternamento,
                                 const QString& msgTipoInativo, const QString& msgSetorInativo);

}  // namespace zq::estrutura
