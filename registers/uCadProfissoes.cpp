/*
 * Configures the base record screen for professions, using nothing beyond the code, the name and
 * the active flag.
 */
#include "uCadProfissoes.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM PROFISSOES WHERE CD_PROFISSAO = :CD_PROFISSAO");
// Has no filter, so inactive professions are in its result too unless the search narrows it.
const QString kPesquisa = QStringLiteral("SELECT * FROM PROFISSOES");
}  // namespace

TfrmCadProfissoes::TfrmCadProfissoes(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de profissões"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_PROFISSAO"), QStringLiteral("NM_PROFISSAO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_PROFISSAO"), QStringLiteral("NM_PROFISSAO")},
                   {QStringLiteral("Código"), QStringLiteral("Profissão")}, QStringLiteral("NM_PROFISSAO"),
                   QStringLiteral("CD_PROFISSAO"));
}
