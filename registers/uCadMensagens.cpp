/*
 * Configures the base record screen for standard messages, where the description field holds the
 * message text itself.
 */
#include "uCadMensagens.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM EST_ADICIONAL WHERE CODIGO = :CODIGO");
const QString kPesquisa = QStringLiteral("SELECT * FROM EST_ADICIONAL");
}  // namespace

TfrmCadMensagens::TfrmCadMensagens(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de Mensagens"));
  DeclaraCadastro(kSelect, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código"), QStringLiteral("Mensagem")}, QStringLiteral("DESCRICAO"),
                   QStringLiteral("CODIGO"));
  // Relabels the field that the base class ties to DESCRICAO, so that it agrees with the search
  // title set above.
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Mensagem:"));
}
