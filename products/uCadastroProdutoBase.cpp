#include "uCadastroProdutoBase.h"

#include "forms/ZQDialogs.h"

namespace {
struct TFalhaNaGravacao {
  QString motivo;
};
}  // namespace

void TfrmCadastroProdutoBase::FalhaNaGravacao(const QString& motivo) { throw TFalhaNaGravacao{motivo}; }

bool TfrmCadastroProdutoBase::BitBtn1Click() {
  QVariantMap digitado;
  if (ZQDataSet1->Active() && UpdateRecord(ZQDataSet1))
    for (const QString& f : ZQDataSet1->FieldNames()) digitado.insert(f, ZQDataSet1->FieldByName(f)->Value());
  try {
    return TfrmModeloCadastro::BitBtn1Click();
  } catch (const TFalhaNaGravacao& falha) {
    zq::MsgError(QStringLiteral("Não foi possível gravar o registro; nada foi gravado:\r\n%1").arg(falha.motivo), this);
  }
  // The transaction was rolled back: the row is read again as the database has it (or
  // started again with its key) and the typing goes back on top.
  if (!AbreRegistro(digitado.value(CampoChave().toUpper()))) return false;
  for (auto it = digitado.cbegin(); it != digitado.cend(); ++it)
    if (TZQField* f = ZQDataSet1->FieldByName(it.key())) f->SetValue(it.value());
  for (TZQDataControl* c : DataControls(ZQDataSet1)) c->LoadFromField();
  RestauraListas();
  return false;
}
