/*
 * Configures the base record screen for types of hospital stay, using nothing beyond the code, the
 * name and the active flag.
 */
#include "uCadTipoInternamento.h"

namespace {
// The parameter has the same name as the key field given to DeclaraCadastro; rename both together.
const QString kSelect = QStringLiteral("SELECT * FROM INT_TIPO_INTERNAMENTO WHERE CD_TIPO_INTERNAMENTO = :CD_TIPO_INTERNAMENTO");
const QString kPesquisa = QStringLiteral("SELECT * FROM INT_TIPO_INTERNAMENTO");
}  // namespace

TfrmCadTipoInternamento::TfrmCadTipoInternamento(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de tipo de internamento"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_TIPO_INTERNAMENTO"), QStringLiteral("NM_TIPO_INTERNAMENTO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_TIPO_INTERNAMENTO"), QStringLiteral("NM_TIPO_INTERNAMENTO")},
                   {QStringLiteral("Código"), QStringLiteral("Tipo de internamento")}, QStringLiteral("NM_TIPO_INTERNAMENTO"),
                   QStringLiteral("CD_TIPO_INTERNAMENTO"));
}
