/*
 * Configures the base record screen for films, adding the film size to the code, description and
 * active flag that the base class is told about.
 */
#include "uCadFilme.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM LAU_FILMES WHERE CD_FILME = :CD_FILME");
const QString kPesquisa = QStringLiteral("SELECT CD_FILME, NM_FILME, TAMANHO, FL_ATIVO FROM LAU_FILMES");
}  // namespace

TfrmCadFilme::TfrmCadFilme(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de filmes"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_FILME"), QStringLiteral("NM_FILME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // The four columns match the four titles by position; a column added to one list needs its
  // partner in the other and a place in kPesquisa.
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_FILME"), QStringLiteral("NM_FILME"), QStringLiteral("TAMANHO"), QStringLiteral("FL_ATIVO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tamanho"), QStringLiteral("Status")}, QStringLiteral("NM_FILME"),
                   QStringLiteral("CD_FILME"));
  Campos().Edit(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho:"), 20);
}
