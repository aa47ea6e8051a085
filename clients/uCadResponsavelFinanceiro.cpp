#include "uCadResponsavelFinanceiro.h"

#include "forms/ZQDialogs.h"
#include "data/ZQSql.h"
#include "forms/ZQLockup.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM FIN_RESPONSAVEL_FINANCEIRO WHERE ID = :ID");
const QString kPesquisa = QStringLiteral("SELECT ID, CPF, NM_RESPONSAVEL FROM FIN_RESPONSAVEL_FINANCEIRO");
const QString kPorCpf = QStringLiteral("SELECT ID FROM FIN_RESPONSAVEL_FINANCEIRO WHERE CPF = ? AND ID <> ?");
const QString kTitulo = QStringLiteral("Dados inválidos!");
const QString kDuplicado =
    QStringLiteral("Este CPF já está cadastrado para outro responsável financeiro, verifique!");
}  // namespace

TfrmCadResponsavelFinanceiro::TfrmCadResponsavelFinanceiro(QWidget* AOwner, const QString& cpfIn)
    : TfrmModeloCadastro(AOwner), fCpf(SomenteNumeros(cpfIn)) {
  setWindowTitle(QStringLiteral("Responsável Financeiro"));
  DeclaraCadastro(kSelect, QStringLiteral("ID"), QStringLiteral("NM_RESPONSAVEL"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome:"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("ID"), QStringLiteral("CPF"), QStringLiteral("NM_RESPONSAVEL")},
                   {QStringLiteral("Código"), QStringLiteral("CPF"), QStringLiteral("Nome")},
                   QStringLiteral("NM_RESPONSAVEL"), QStringLiteral("ID"));

  TZQFormBuilder& b = Campos();
  edtCpf = b.Mascara(QStringLiteral("CPF"), QStringLiteral("CPF:"), QStringLiteral("!999.999.999-99;0;_"), 15);
  edtTelefone = b.Mascara(QStringLiteral("NR_TELEFONE"), QStringLiteral("Telefone:"),
                          QStringLiteral("!\\(99\\)9999-9999;1;_"), 14);
  b.Linha();
  edtEndereco = b.Edit(QStringLiteral("NM_ENDERECO"), QStringLiteral("Endereço:"));
  edtNumero = b.Edit(QStringLiteral("NR_ENDERECO"), QStringLiteral("Número:"), 8);
  edtBairro = b.Edit(QStringLiteral("NM_BAIRRO"), QStringLiteral("Bairro:"));
  b.Linha();
  lkpCidade = b.Lockup(QStringLiteral("CD_CIDADE"), QStringLiteral("Cidade:"),
                       QStringLiteral("SELECT CIDADE FROM CEP WHERE COD = :CD_CIDADE"), QStringLiteral("CIDADE"));
  lkpCidade->SetMessages({QStringLiteral("Cidade não localizada, verifique!"), kTitulo, {}, {}});
  auto* cidades = new TZQSearch(this);
  cidades->Setup(QStringLiteral("SELECT COD, CIDADE FROM CEP"), {QStringLiteral("COD"), QStringLiteral("CIDADE")},
                 {QStringLiteral("Código"), QStringLiteral("Cidade")}, QStringLiteral("CIDADE"),
                 QStringLiteral("COD"));
  lkpCidade->SetSearch(cidades);
  RegistraMensagemDeUnicidade(QStringLiteral("UX_FIN_RESPONSAVEL_CPF"), kDuplicado, edtCpf);
}

bool TfrmCadResponsavelFinanceiro::AbrePorCpf(QWidget* AOwner, const QString& cpfIn) {
  TfrmCadResponsavelFinanceiro busca(nullptr, cpfIn);
  int id = 0;
  const TZQVerificacao existe = busca.finExisteResponsavelFinanceiro(cpfIn, 0, &id);
  if (existe.Falhou()) {
    zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("o CPF do responsável financeiro"), existe.Motivo()),
                       AOwner);
    return false;
  }
  if (existe.ComLinhas())
    Create<TfrmCadResponsavelFinanceiro>(AOwner, true, id, toAlteracao, nullptr, cpfIn);
  else
    Create<TfrmCadResponsavelFinanceiro>(AOwner, true, 0, toNovo, nullptr, cpfIn);
  return true;
}

TZQVerificacao TfrmCadResponsavelFinanceiro::finExisteResponsavelFinanceiro(const QString& cpf, int id,
                                                                           int* idEncontrado) {
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(Connection(), kPorCpf, {{QString(), SomenteNumeros(cpf)}, {QString(), id}}, &l, &erro))
    return {TZQVerificacao::Estado::Falhou, erro};
  if (l.rows.isEmpty()) return {TZQVerificacao::Estado::SemLinhas};
  if (idEncontrado) *idEncontrado = l.rows.first().value(0).toInt();
  return {TZQVerificacao::Estado::ComLinhas};
}

void TfrmCadResponsavelFinanceiro::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  const bool doChamador = NovoPeloConstrutor() && !fCpf.isEmpty();
  if (doChamador) ds.FieldByName(QStringLiteral("CPF"))->SetAsString(fCpf);
  SetUnsetEditSomenteLeitura(edtCpf, doChamador);
}

void TfrmCadResponsavelFinanceiro::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  // The responsible the caller asked for by CPF keeps it.
  SetUnsetEditSomenteLeitura(edtCpf, !fCpf.isEmpty() && ds.FieldByName(QStringLiteral("CPF"))->AsString() == fCpf);
}

bool TfrmCadResponsavelFinanceiro::Recusa(const QString& mensagem) {
  zq::MsgBox(mensagem, kTitulo, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  FocarCampo(edtCpf);
  return false;
}

bool TfrmCadResponsavelFinanceiro::possoGravarCadastro() {
  const QString cpf = SomenteNumeros(ZQDataSet1->FieldByName(QStringLiteral("CPF"))->AsString());
  if (cpf.size() != 11 || !CheckCNPJ_CPF(cpf)) return Recusa(QStringLiteral("O CPF informado é inválido, verifique!"));
  const TZQVerificacao outro = finExisteResponsavelFinanceiro(
      cpf, RegistroNovo() ? 0 : ZQDataSet1->FieldByName(QStringLiteral("ID"))->AsInteger());
  if (outro.SemLinhas()) return true;
  return Recusa(outro.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o CPF"), outro.Motivo()) : kDuplicado);
}

void TfrmCadResponsavelFinanceiro::executeBeforeSave() {
  if (RegistroNovo()) ZQDataSet1->FieldByName(QStringLiteral("CD_LOG"))->SetAsInteger(GetLogId());
}
