/*
 * Edits a bank account, with the bank code deciding the rest: bank 9999 turns the record into the
 * cash account, which clears and locks the account fields. That rule is applied when a bank is
 * found, when a record is opened and again just before saving, so the CAIXA flag follows CD_BANCO
 * whichever way the user got there. The balance is open only on a new record, and its three copies
 * are taken from it. Saving a cash account first asks the database whether another one exists.
 */
#include "uCadContaBancaria.h"

#include "forms/ZQDialogs.h"
#include "forms/ZQLockup.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM CONTABAN WHERE COD = :COD");
const QString kPesquisa = QStringLiteral("SELECT COD, BANCO, NUMEROCONTA FROM CONTABAN");
// One row is enough to prove that another cash account exists; leaving out the account's own code
// lets the present cash account be saved again.
const QString kOutraContaCaixa = QStringLiteral("SELECT FIRST 1 1 FROM CONTABAN WHERE CAIXA = 'T' AND COD <> %d");
const QString kContaCaixaDuplicada = QStringLiteral("Já existe uma conta caixa cadastrada, verifique!");
constexpr int kBancoCaixa = 9999;
}  // namespace

TfrmCadContaBancaria::TfrmCadContaBancaria(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de contas bancárias "));
  // The bank's name (BANCO) is not typed: it is taken from the bank at save.
  DeclaraCadastro(kSelect, QStringLiteral("COD"), QString());
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  chkAtivo->setText(QStringLiteral("Conta Ativa"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("COD"), QStringLiteral("BANCO"), QStringLiteral("NUMEROCONTA")},
                   {QStringLiteral("Código"), QStringLiteral("Nome do banco"), QStringLiteral("Número da conta")},
                   QStringLiteral("BANCO"), QStringLiteral("COD"));

  TZQFormBuilder& b = Campos();
  lkpBanco = b.Lockup(QStringLiteral("CD_BANCO"), QStringLiteral("Banco:"),
                      QStringLiteral("SELECT NM_BANCO FROM GLO_BANCO WHERE CD_BANCO = :CD_BANCO"),
                      QStringLiteral("NM_BANCO"));
  lkpBanco->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpBanco->Required = true;
  lkpBanco->SetMessages({QStringLiteral("Banco não localizado, verifique!"), {},
                         QStringLiteral("Este banco encontra-se desativado, verifique!"), {}});
  auto* bancos = new TZQSearch(this);
  // FL_ATIVO is selected although the list shows no column for it.
  bancos->Setup(QStringLiteral("SELECT CD_BANCO, NM_BANCO, FL_ATIVO FROM GLO_BANCO"),
                {QStringLiteral("CD_BANCO"), QStringLiteral("NM_BANCO")},
                {QStringLiteral("Código"), QStringLiteral("Banco")}, QStringLiteral("NM_BANCO"),
                QStringLiteral("CD_BANCO"));
  bancos->doDisplayOnlyActive = true;
  lkpBanco->SetSearch(bancos);
  lkpBanco->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap&) { BancoEncontrado(found); };
  chkCaixa = b.Check(QStringLiteral("CAIXA"), QStringLiteral("Conta caixa?"));
  b.Linha();
  edtAgencia = b.Edit(QStringLiteral("AGENCIA"), QStringLiteral("Código/Dígito da agência:"), 10);
  edtDigitoAgencia = b.Edit(QStringLiteral("DIGITO_AGENCIA"), QString(), 2);
  edtNomeAgencia = b.Edit(QStringLiteral("NOMEAGENCIA"), QStringLiteral("Nome da agência:"), 0, ecUpperCase);
  b.Linha();
  edtNumeroConta = b.Edit(QStringLiteral("NUMEROCONTA"), QStringLiteral("Número/Dígito da conta:"), 20);
  edtDigitoConta = b.Edit(QStringLiteral("DIGITO_CONTA"), QString(), 2);
  edtDataAbertura = b.Data(QStringLiteral("DATAABERTURA"), QStringLiteral("Data de abertura da conta:"));
  edtLimite = b.Edit(QStringLiteral("LIMITE"), QStringLiteral("Limite:"), 14);
  b.Linha();
  edtSaldo = b.Edit(QStringLiteral("SALDO"), QStringLiteral("Saldo:"), 14);
  edtSaldoInicial = b.Edit(QStringLiteral("SALDOINICIAL"), QStringLiteral("Saldo inicial:"), 14);
  edtSaldoAtual = b.Edit(QStringLiteral("SALDOATUAL"), QStringLiteral("Saldo atual:"), 14);
  edtSaldoAtualInicial = b.Edit(QStringLiteral("SALDOATUALINICIL"), QStringLiteral("Saldo atual inicial:"), 14);
  // None of these is typed: the cash flag comes from the bank, and the three balances are copies
  // of SALDO.
  SetEditsSomenteLeitura({chkCaixa, edtSaldoInicial, edtSaldoAtual, edtSaldoAtualInicial});

  OnExit(edtSaldo, [this] { CopiaSaldo(); });
  // The check in possoGravarCadastro cannot see an account saved by someone else just after it, so
  // the database's unique key is given the same message.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_CONTABAN_CAIXA"), kContaCaixaDuplicada, lkpBanco);
}

// Clearing and locking both go through this list, so a field added here gets both treatments.
QList<TZQDBEdit*> TfrmCadContaBancaria::CamposDeConta() const {
  return {edtAgencia, edtDigitoAgencia, edtDataAbertura, edtNumeroConta, edtDigitoConta, edtLimite};
}

// The answer reads the other way round from the name: SemLinhas() means that no other cash account
// exists, and a failed query is a third outcome the caller must tell apart.
TZQVerificacao TfrmCadContaBancaria::BancoCaixaJaCadastrado(int cod) {
  return ResultIsEmpty(kOutraContaCaixa, {cod});
}

// Applies the cash rule to the bank just found. Code 9999 sets CAIXA to T, empties the account
// fields and locks them; another code, such as 1, sets F and unlocks them. A bank that was not
// found leaves everything as it was.
void TfrmCadContaBancaria::BancoEncontrado(bool found) {
  if (!found) return;
  const bool caixa = lkpBanco->text().trimmed().toInt() == kBancoCaixa;
  // Outside insert and edit the row must not be written, so only the locking further down is done.
  const TDataSetState st = ZQDataSet1->State();
  if (st == TDataSetState::dsInsert || st == TDataSetState::dsEdit) {
    TZQField* fCaixa = ZQDataSet1->FieldByName(QStringLiteral("CAIXA"));
    const QString valor = caixa ? QStringLiteral("T") : QStringLiteral("F");
    // Written only when different, so a lookup that confirms the same bank does not touch the row.
    if (fCaixa->AsString() != valor) fCaixa->SetAsString(valor);
    chkCaixa->LoadFromField();
    // The cash has no agency, number, opening date or limit: what was typed goes.
    if (caixa)
      for (TZQDBEdit* e : CamposDeConta()) {
        // The limit goes to 0, as on a new record, while the other fields become null.
        const QVariant vazio = e == edtLimite ? QVariant(0.0) : QVariant();
        if (e->Field()->Value() != vazio) e->Field()->SetValue(vazio);
        e->LoadFromField();
      }
  }
  for (TZQDBEdit* e : CamposDeConta()) SetUnsetEditSomenteLeitura(e, caixa);
}

// Gives the three derived balances the value of SALDO: 1500 typed on a new account makes all three
// 1500. On an existing account it does nothing, so balances already stored are kept.
void TfrmCadContaBancaria::CopiaSaldo() {
  if (!RegistroNovo()) return;
  const QVariant saldo = ZQDataSet1->FieldByName(QStringLiteral("SALDO"))->Value();
  for (TZQDBEdit* e : {edtSaldoInicial, edtSaldoAtual, edtSaldoAtualInicial}) {
    e->Field()->SetValue(saldo);
    e->LoadFromField();
  }
}

void TfrmCadContaBancaria::ZQDBEdtBtn1Exit() {
  TfrmModeloCadastro::ZQDBEdtBtn1Exit();
  // Decided after the base method has run: the balance can be typed on a new account and is locked
  // on an existing one.
  SetUnsetEditSomenteLeitura(edtSaldo, !RegistroNovo());
}

void TfrmCadContaBancaria::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("CAIXA"))->SetAsString(QStringLiteral("F"));
  for (const QString& f : {QStringLiteral("LIMITE"), QStringLiteral("SALDO"), QStringLiteral("SALDOINICIAL"),
                           QStringLiteral("SALDOATUAL"), QStringLiteral("SALDOATUALINICIL")})
    ds.FieldByName(f)->SetAsFloat(0);
  // The record shown before may have been an existing account or the cash, so locks left by it are
  // lifted here.
  UnSetEditSomenteLeitura(edtSaldo);
  for (TZQDBEdit* e : CamposDeConta()) UnSetEditSomenteLeitura(e);
}

void TfrmCadContaBancaria::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  SetEditSomenteLeitura(edtSaldo);
  // Without a bank in the row, the result of the previous lookup must go, or its NM_BANCO would be
  // saved into BANCO by ZQDataSet1AntesDeGravar.
  if (ds.FieldByName(QStringLiteral("CD_BANCO"))->AsInteger() <= 0) lkpBanco->ClearResult();
  const bool caixa = ds.FieldByName(QStringLiteral("CD_BANCO"))->AsInteger() == kBancoCaixa;
  for (TZQDBEdit* e : CamposDeConta()) SetUnsetEditSomenteLeitura(e, caixa);
}

// Lets any bank but the cash through without a query. For 9999 only a query that ran and found no
// row allows the save; a failed one blocks it too, with the reason in the message.
bool TfrmCadContaBancaria::possoGravarCadastro() {
  if (lkpBanco->text().trimmed().toInt() != kBancoCaixa) return true;
  const TZQVerificacao outra = BancoCaixaJaCadastrado(ZQDataSet1->FieldByName(QStringLiteral("COD"))->AsInteger());
  if (outra.SemLinhas()) return true;
  zq::MsgInformation(outra.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("a conta caixa"), outra.Motivo())
                                    : kContaCaixaDuplicada,
                     this);
  FocarCampo(lkpBanco);
  return false;
}

void TfrmCadContaBancaria::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  // "Gravar" need not take the focus from the balance: its copies are made again here.
  if (RegistroNovo()) CopiaSaldo();
  // Worked out from the stored bank code rather than the check box, so the flag is right even if
  // BancoEncontrado did not run for this row.
  const bool caixa = ds.FieldByName(QStringLiteral("CD_BANCO"))->AsInteger() == kBancoCaixa;
  TZQField* fCaixa = ds.FieldByName(QStringLiteral("CAIXA"));
  if (fCaixa->AsString() != (caixa ? QStringLiteral("T") : QStringLiteral("F")))
    fCaixa->SetAsString(caixa ? QStringLiteral("T") : QStringLiteral("F"));
  const QString nome = lkpBanco->GetResultValue(QStringLiteral("NM_BANCO")).toString().trimmed();
  TZQField* banco = ds.FieldByName(QStringLiteral("BANCO"));
  // An empty name means the lookup holds no bank, and the name already stored is then kept.
  if (!nome.isEmpty() && banco->AsString() != nome) banco->SetAsString(nome);
}
