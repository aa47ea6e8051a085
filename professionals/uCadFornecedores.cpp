/*
 * Edits suppliers: the record form gets address, contact and tax fields, and two of them are
 * verified on exit. ZQDBEdtCGCExit wants a valid document held by no other supplier, CEPExit a
 * postal code that fits the chosen city; both let an empty field pass. The tax document is shown
 * with punctuation and stored as digits, converted by ZQDataSet1AfterEdit on the way in and
 * ZQDataSet1AntesDeGravar on the way out. possoExcluirCadastro refuses to delete a supplier that
 * has incoming invoices.
 */
#include "uCadFornecedores.h"

#include "ZQProfissionais.h"
#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM FORNECED WHERE REGISTRO = :REGISTRO");
const QString kPesquisa = QStringLiteral("SELECT REGISTRO, FORNECEDOR FROM FORNECED");
// One row is enough to know that invoices exist, so the query stops at the first and selects a
// constant.
const QString kNotasDoFornecedor = QStringLiteral("SELECT FIRST 1 1 FROM ESTENTRADANF WHERE FORNECEDOR = %d");
const QString kDuplicado = QStringLiteral("O Fornecedor %1 esta cadastrado com o mesmo CNPJ/CPF");
// The letters of "ISENTO" and the digits.
const QString kInscricao = QStringLiteral("0123456789EINOST");
}  // namespace

TfrmCadFornecedores::TfrmCadFornecedores(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de fornecedores"));
  DeclaraCadastro(kSelect, QStringLiteral("REGISTRO"), QStringLiteral("FORNECEDOR"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Fornecedor:"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("REGISTRO"), QStringLiteral("FORNECEDOR")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição do fornecedor")}, QStringLiteral("FORNECEDOR"),
                   QStringLiteral("REGISTRO"));

  TZQFormBuilder& b = Campos();
  // The first list is what the user sees, the second what TP_REGISTRO stores: "Pessoa Física" is
  // saved as "F".
  cbTipoRegistro = b.Combo(QStringLiteral("TP_REGISTRO"), QStringLiteral("Tipo de registro:"),
                           {QStringLiteral("Pessoa Jurídica"), QStringLiteral("Pessoa Física")},
                           {QStringLiteral("J"), QStringLiteral("F")}, 16);
  ZQDBEdtCGC = b.Edit(QStringLiteral("CGC"), QStringLiteral("CNPJ/CPF:"), 20);
  ZQDBEdtCGC->SetSomenteNumeros(true, QStringLiteral("./-"));  // a document: digits and its punctuation
  ZQDBEdtINSCEST = b.Edit(QStringLiteral("INSCEST"), QStringLiteral("Inscrição estadual:"), 16, ecUpperCase);
  b.Linha();
  edtEndereco = b.Edit(QStringLiteral("ENDERECO"), QStringLiteral("Endereço:"));
  edtNumero = b.Edit(QStringLiteral("NR_ENDERECO"), QStringLiteral("Número:"), 8);
  b.Linha();
  ZQLkpCOD_CIDADE = b.Lockup(QStringLiteral("COD_CIDADE"), QStringLiteral("Cidade:"),
                             QStringLiteral("SELECT CIDADE, UF FROM CEP WHERE COD = :COD_CIDADE"),
                             QStringLiteral("CIDADE;UF"));
  ZQLkpCOD_CIDADE->ActiveRecordField = QStringLiteral("FL_ATIVO");
  ZQLkpCOD_CIDADE->SetMessages({QStringLiteral("Cidade não cadastrada, verifique!"), {},
                                QStringLiteral("Esta cidade encontra-se desativada, verifique!"), {}});
  auto* cidades = new TZQSearch(this);
  cidades->Setup(QStringLiteral("SELECT COD, CIDADE, UF FROM CEP"),
                 {QStringLiteral("COD"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
                 {QStringLiteral("Código"), QStringLiteral("Cidade"), QStringLiteral("UF")}, QStringLiteral("CIDADE"),
                 QStringLiteral("COD"));
  cidades->doDisplayOnlyActive = true;
  ZQLkpCOD_CIDADE->SetSearch(cidades);
  edtCEP = b.Edit(QStringLiteral("CEP"), QStringLiteral("CEP:"), 10);
  edtCEP->SetSomenteNumeros(true, QStringLiteral("-"));  // typed as digits, shown as "00000-000"
  b.Linha();
  edtTelefone = b.Mascara(QStringLiteral("TELEFONE"), QStringLiteral("Fone:"), QStringLiteral("!\\(99\\)9999-9999;1;_"), 14);
  b.Edit(QStringLiteral("RAMAL"), QStringLiteral("Ramal:"), 5);
  b.Edit(QStringLiteral("RAMOATIVIDADE"), QStringLiteral("Ramo de atividade:"));
  b.Linha();
  edtEmail = b.Edit(QStringLiteral("EMAIL"), QStringLiteral("Email:"), 0, ecLowerCase);
  edtInternet = b.Edit(QStringLiteral("INTERNET"), QStringLiteral("Web site:"), 0, ecLowerCase);

  // The state registration takes only the digits and the letters of "ISENTO".
  connect(ZQDBEdtINSCEST, &QLineEdit::textEdited, this, [this](const QString& texto) {
    // textEdited fires for typing and not for setText, so the correction below does not call this
    // again. Characters are filtered one by one and not as a word: "isento 12a" becomes
    // "ISENTO12", and "tos" passes as "TOS".
    QString filtrado;
    for (const QChar c : texto.toUpper())
      if (kInscricao.contains(c)) filtrado += c;
    // setText moves the cursor to the end, so it is called only when a character was dropped or
    // changed.
    if (filtrado != texto) ZQDBEdtINSCEST->setText(filtrado);
  });
  OnExitSempre(ZQDBEdtCGC, [this] { return ZQDBEdtCGCExit(); });
  OnExitSempre(edtCEP, [this] { return CEPExit(); });
  // Covers a duplicate saved by someone else after the exit check. This fixed text cannot name the
  // supplier that holds the document, unlike kDuplicado, which is filled from the query.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_FORNECED_CGC"), QStringLiteral("Outro fornecedor está cadastrado com o mesmo CNPJ/CPF"), ZQDBEdtCGC);
}

// nome is set only when another supplier is found; on SemLinhas() or Falhou() it keeps what it
// had.
TZQVerificacao TfrmCadFornecedores::existeCNPJFornecedor(int registro, const QString& documento, QString* nome) {
  return zq::profissionais::DocumentoEmOutro(*this, QStringLiteral("FORNECED"), QStringLiteral("REGISTRO"), registro,
                                             QStringLiteral("CGC"), SomenteNumeros(documento),
                                             QStringLiteral("FORNECEDOR"), nome);
}

bool TfrmCadFornecedores::ZQDBEdtCGCExit() {
  const QString digitos = SomenteNumeros(ZQDBEdtCGC->Value());
  // Emptiness is judged on the typed text and not on its digits, so a lone "-" goes on to
  // CheckCNPJ_CPF instead of passing as no document.
  if (ZQDBEdtCGC->Value().trimmed().isEmpty()) return true;
  if (!CheckCNPJ_CPF(digitos)) {
    zq::MsgInformation(QStringLiteral("Cnpj/Cpf Inválido, verifique"), this);
    FocarCampo(ZQDBEdtCGC);
    return false;
  }
  QString nome;
  const TZQVerificacao dup =
      existeCNPJFornecedor(ZQDataSet1->FieldByName(QStringLiteral("REGISTRO"))->AsInteger(), digitos, &nome);
  // A failed query gives its reason and holds the user in the field too; nome is quoted only for a
  // duplicate that was found.
  if (!dup.SemLinhas()) {
    zq::MsgInformation(dup.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o CNPJ/CPF"), dup.Motivo())
                                    : kDuplicado.arg(nome),
                       this);
    FocarCampo(ZQDBEdtCGC);
    return false;
  }
  ZQDBEdtCGC->SetValue(FormataCNPJ_CPF(digitos));
  return true;
}

bool TfrmCadFornecedores::CEPExit() {
  const QString cep = SomenteNumeros(edtCEP->Value());
  // Eight digits are needed once anything is typed: "12345-678" passes, "12345-67" is refused with
  // seven.
  if (!edtCEP->Value().trimmed().isEmpty() && cep.size() != 8) {
    zq::MsgInformation(QStringLiteral("O CEP informado é inválido, verifique!"), this);
    FocarCampo(edtCEP);
    return false;
  }
  const int cidade = ZQLkpCOD_CIDADE->text().trimmed().toInt();
  // The city match can only be tested with both values present. Choosing another city later does
  // not run this at once; the two are compared again when the exit checks are repeated at save.
  if (cep.isEmpty() || cidade <= 0 || CepValido(cep, cidade)) return true;
  zq::MsgInformation(QStringLiteral("O CEP informado não pertence à cidade do fornecedor, verifique!"), this);
  FocarCampo(edtCEP);
  return false;
}

// "ISENTO" is made only of letters that the state registration filter accepts, and "J" is the
// combo's code for "Pessoa Jurídica".
void TfrmCadFornecedores::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("INSCEST"))->SetAsString(QStringLiteral("ISENTO"));
  ds.FieldByName(QStringLiteral("TP_REGISTRO"))->SetAsString(QStringLiteral("J"));
}

void TfrmCadFornecedores::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  ZQDBEdtCGC->SetValue(FormataCNPJ_CPF(ds.FieldByName(QStringLiteral("CGC"))->AsString()));
}

void TfrmCadFornecedores::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  // Digits only; no document is NULL, which the unique index lets many rows share.
  for (const QString& campo : {QStringLiteral("CGC"), QStringLiteral("CEP")}) {
    TZQField* f = ds.FieldByName(campo);
    const QString digitos = SomenteNumeros(f->AsString());
    // A CEP of "12345-678" is written as "12345678"; punctuation without any digit becomes NULL,
    // and a value already in digits is not touched.
    if (digitos != f->AsString()) f->SetValue(digitos.isEmpty() ? QVariant() : QVariant(digitos));
  }
}

bool TfrmCadFornecedores::possoExcluirCadastro() {
  const TZQVerificacao notas =
      ResultIsEmpty(kNotasDoFornecedor, {ZQDataSet1->FieldByName(QStringLiteral("REGISTRO"))->AsInteger()});
  // A failed query refuses the deletion too, since it cannot show that there are no invoices.
  if (notas.SemLinhas()) return true;
  zq::MsgWarning(notas.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("as notas do fornecedor"), notas.Motivo())
                                : QStringLiteral("Este fornecedor possui notas fiscais de entrada, não poderá ser "
                                                 "excluído, verifique!"),
                 this);
  return false;
}
