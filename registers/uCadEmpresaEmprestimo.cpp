/*
 * Sets up the screen for companies that lend or borrow materials and medicines, all of it in the
 * constructor. The SQL goes to the base class, which runs the record, and to two searches, one for
 * companies and one for cities. A city is found by its code in CEP, or picked in the city search
 * attached to that lookup.
 */
#include "uCadEmpresaEmprestimo.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM EST_EMPRESA_EMPRESTIMO WHERE CD_EMPRESA = :CD_EMPRESA");
const QString kPesquisa = QStringLiteral("SELECT CD_EMPRESA,NM_EMPRESA FROM EST_EMPRESA_EMPRESTIMO");
// The parameter is named after the company's own field, CD_CIDADE, although the key column of CEP
// is COD.
const QString kCidade = QStringLiteral("SELECT CIDADE,UF FROM CEP WHERE COD = :CD_CIDADE");
const QString kPesquisaCidade = QStringLiteral("SELECT COD,CIDADE,UF FROM CEP");
}  // namespace

TfrmCadEmpresaEmprestimo::TfrmCadEmpresaEmprestimo(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de empresas para empréstimo de mat/med"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_EMPRESA"), QStringLiteral("NM_EMPRESA"));
  // The active flag of this table is FL_STATUS, not FL_ATIVO.
  SetCampoAtivo(QStringLiteral("FL_STATUS"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_EMPRESA"), QStringLiteral("NM_EMPRESA")},
                   {QStringLiteral("Código"), QStringLiteral("Empresa")}, QStringLiteral("NM_EMPRESA"),
                   QStringLiteral("CD_EMPRESA"));

  lkpCidade = Campos().Lockup(QStringLiteral("CD_CIDADE"), QStringLiteral("Cidade:"), kCidade,
                              QStringLiteral("CIDADE;UF"));
  lkpCidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpCidade->SetMessages({QStringLiteral("A cidade informada não foi localizada, verifique!"),
                          QStringLiteral("Registro não localizado!"),
                          QStringLiteral("A cidade informada encontra-se desativada, verifique!"),
                          QStringLiteral("Registro inativo!")});
  ZQSearchCidade = new TZQSearch(this);
  ZQSearchCidade->Setup(kPesquisaCidade, {QStringLiteral("COD"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
                        {QStringLiteral("Código"), QStringLiteral("Cidade"), QStringLiteral("UF")},
                        QStringLiteral("CIDADE"), QStringLiteral("COD"), QStringLiteral("CEP"));
  ZQSearchCidade->doDisplayOnlyActive = true;
  ZQSearchCidade->CaptionSarch = QStringLiteral("Pesquisa de cidades");
  // The search must be created and set up by now; its key is COD, the value that CD_CIDADE refers
  // to.
  lkpCidade->SetSearch(ZQSearchCidade);
}
