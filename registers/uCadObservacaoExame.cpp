/*
 * Configures the base record screen for ready-made exam observations: a short name to find each
 * one by, and a longer text in a memo.
 */
#include "uCadObservacaoExame.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM LAU_EXAMES_OBSERVACAO WHERE CD_OBSERVACAO = :CD_OBSERVACAO");
// TEXTO is left out because the search does not show it; the memo gets it from kSelect, which
// loads the full row.
const QString kPesquisa = QStringLiteral("SELECT CD_OBSERVACAO, NM_OBSERVACAO, FL_ATIVO FROM LAU_EXAMES_OBSERVACAO");
}  // namespace

TfrmCadObservacaoExame::TfrmCadObservacaoExame(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de observações de exames"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_OBSERVACAO"), QStringLiteral("NM_OBSERVACAO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_OBSERVACAO"), QStringLiteral("NM_OBSERVACAO"), QStringLiteral("FL_ATIVO")},
                   {QStringLiteral("Código"), QStringLiteral("Descricao"), QStringLiteral("Status")}, QStringLiteral("NM_OBSERVACAO"),
                   QStringLiteral("CD_OBSERVACAO"));
  Campos().Memo(QStringLiteral("TEXTO"), QStringLiteral("Observação:"), 8);
}
