/*
 * A shorter client register on one page, which fills in by itself the columns it does not show.
 * Opening a new record sets the defaults, and editing a stored one shows its numbers formatted;
 * the exit handlers then check documents while the user types. On saving, possoGravarCadastro
 * repeats the checks on the whole record, and ZQDataSet1AntesDeGravar strips the formatting, fills
 * the remaining gaps and stamps date and user. The current row of ZQDataSet1 is the shared state,
 * mostly reached through Texto and SetValor.
 */
#include "uCadClientesSimplificado.h"

#include "ZQClientesServices.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQLockup.h"
#include "uMsgClienteJaCadastrado.h"
#include "uPesquisaClientesNovo.h"

using namespace zq::clientes;

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM CLIENTES WHERE REGISTRO = :REGISTRO");
const QString kNomeUsuario = QStringLiteral("SELECT NOME FROM USUARIO WHERE COD = %d");
const QString kDataInvalida = QStringLiteral("Data de nascimento inválida!");
const QString kTelefoneInvalido = QStringLiteral("O número do telefone informado não é válido, por favor verifique!");
}  // namespace

// Declares the table and its key to the base form first, then adds this form's fields and connects
// their exit events. The user is read once here and reused for the screen and for the stamp on
// saving.
TfrmCadClientesSimplificado::TfrmCadClientesSimplificado(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de clientes"));
  DeclaraCadastro(kSelect, QStringLiteral("REGISTRO"), QStringLiteral("NOME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome:"));
  FCadUserInfo = GetUserInfo();

  TZQFormBuilder& b = Campos();
  cbxTipoRegistro = b.Combo(QStringLiteral("TP_REGISTRO"), QStringLiteral("Tipo de registro:"),
                            {QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")},
                            {QStringLiteral("F"), QStringLiteral("J")}, 16);
  edtNascimento = b.Data(QStringLiteral("NASCIMENTO"), QStringLiteral("Nascimento:"));
  cbxSexo = b.Combo(QStringLiteral("SEXO"), QStringLiteral("Sexo:"),
                    {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")}, {}, 12);
  b.Linha();
  cbxTipoDoc = b.Combo(QStringLiteral("TIPODOC"), QStringLiteral("Tipo do documento:"),
                       {QStringLiteral("IGN"), QStringLiteral("IND"), QStringLiteral("RG"), QStringLiteral("NAS"),
                        QStringLiteral("PIS")},
                       {}, 6);
  edtDocumento = b.Edit(QStringLiteral("CGC"), QStringLiteral("Documento:"), 20, ecUpperCase);
  edtCPF = b.Edit(QStringLiteral("CPF_CLI"), QStringLiteral("CPF:"), 15);
  // 14 is the length of 000.000.000-00: eleven digits, two dots and a hyphen.
  edtCPF->setMaxLength(14);  // typed with its punctuation, stored as digits
  b.Linha();
  lkpTipoLogradouro = b.Lockup(QStringLiteral("CD_TP_LOGRADOURO"), QStringLiteral("Tipo de logradouro:"),
                               QStringLiteral("SELECT NM_TP_LOGRADOURO FROM TIPO_LOGRADOURO WHERE CD_TP_LOGRADOURO = "
                                              ":CD_TP_LOGRADOURO"),
                               QStringLiteral("NM_TP_LOGRADOURO"), 4);
  lkpTipoLogradouro->SetMessages({QStringLiteral("Tipo de logradouro não localizado, verifique!"), {}, {}, {}});
  auto* tipos = new TZQSearch(this);
  tipos->Setup(QStringLiteral("SELECT CD_TP_LOGRADOURO, NM_TP_LOGRADOURO FROM TIPO_LOGRADOURO"),
               {QStringLiteral("CD_TP_LOGRADOURO"), QStringLiteral("NM_TP_LOGRADOURO")},
               {QStringLiteral("Código"), QStringLiteral("Tipo de logradouro")}, QStringLiteral("NM_TP_LOGRADOURO"),
               QStringLiteral("CD_TP_LOGRADOURO"));
  lkpTipoLogradouro->SetSearch(tipos);
  edtEndereco = b.Edit(QStringLiteral("ENDERECO"), QStringLiteral("Endereço:"));
  b.Linha();
  // Brings two columns, so the state is shown along with the city and towns with the same name can
  // be told apart.
  lkpCidade = b.Lockup(QStringLiteral("CODCIDADE"), QStringLiteral("Cidade:"),
                       QStringLiteral("SELECT CIDADE,UF FROM CEP WHERE COD = :CODCIDADE"), QStringLiteral("CIDADE;UF"));
  lkpCidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpCidade->SetMessages({QStringLiteral("Cidade não localizada, verifique!"), {},
                          QStringLiteral("A cidade encontra-se inativa, verifique!"), {}});
  auto* cidades = new TZQSearch(this);
  cidades->Setup(QStringLiteral("SELECT * FROM CEP"),
                 {QStringLiteral("COD"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
                 {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Estado")},
                 QStringLiteral("CIDADE"), QStringLiteral("COD"));
  cidades->doDisplayOnlyActive = true;
  lkpCidade->SetSearch(cidades);
  b.Linha();
  edtMae = b.Edit(QStringLiteral("MAE"), QStringLiteral("Mãe:"));
  b.Linha();
  edtTelefone = b.Edit(QStringLiteral("TELEFONE"), QStringLiteral("Telefone:"), 15);
  edtTelefone2 = b.Edit(QStringLiteral("TELEFONE2"), QStringLiteral("Telefone 2:"), 15);
  // Neither is bound to a column: ZQDataSet1NewRecord and ZQDataSet1AfterEdit fill them in.
  edtDataAtualizacao = b.EditLivre(QStringLiteral("Data da atualização:"), 10);
  edtUsuario = b.EditLivre(QStringLiteral("Usuário:"), 30);
  SetEditsSomenteLeitura({edtDataAtualizacao, edtUsuario});

  for (TZQDBEdit* fone : {edtTelefone, edtTelefone2}) {
    fone->setMaxLength(14);
    // The pointer is captured by value, as the loop variable is gone by the time the handler runs.
    OnExit(fone, [this, fone] {
      // A text without digits is left as typed, for possoGravarCadastro to judge.
      if (!SomenteNumeros(fone->Value()).isEmpty()) fone->SetValue(FormataTelefone(fone->Value()));
    });
  }
  OnExit(ZQDBEdit1, [this] { ZQDBEdit1->SetValue(ZQDBEdit1->Value().trimmed()); });
  OnExit(edtCPF, [this] { CPFExit(); });
  OnExit(edtDocumento, [this] { DocumentoExit(); });
}

// Reads a field as trimmed text. A column that does not exist reads as blank, so callers cannot
// tell the two apart.
QString TfrmCadClientesSimplificado::Texto(const QString& field) const {
  const TZQField* f = ZQDataSet1->FieldByName(field);
  return f ? f->AsString().trimmed() : QString();
}

// Writes only a value that differs, so setting the same one again does not touch the field. An
// unknown column is ignored.
void TfrmCadClientesSimplificado::SetValor(const QString& field, const QVariant& value) {
  TZQField* f = ZQDataSet1->FieldByName(field);
  if (f && f->Value() != value) f->SetValue(value);
}

// Fills gaps and, apart from the last block, leaves existing values alone, so it can run both on a
// new record and again before the save. The client's own CEP and city come before the
// responsible's, which are copied from them.
void TfrmCadClientesSimplificado::DefineDadosPreechidosAutomaticamente() {
  const TInfoEmpresa empresa = GetEmpresaInfo();
  auto vazio = [this](const QString& f) { return Texto(f).isEmpty(); };
  auto semDigitos = [this](const QString& f) { return SomenteNumeros(Texto(f)).isEmpty(); };
  auto nulo = [this](const QString& f) { return ZQDataSet1->FieldByName(f)->IsNull(); };
  if (semDigitos(QStringLiteral("CEP"))) SetValor(QStringLiteral("CEP"), SomenteNumeros(empresa.Cep));
  if (vazio(QStringLiteral("BAIRRO"))) SetValor(QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO NAO DEFINIDO"));
  // Judged by digits: "12A" is kept, while a blank or "S/N" becomes "SN".
  if (semDigitos(QStringLiteral("NUMERO"))) SetValor(QStringLiteral("NUMERO"), QStringLiteral("SN"));
  if (nulo(QStringLiteral("CODCIDADE"))) {
    const int cidade = GetCodCidadeEmpresa(*this);
    // Without a valid city for the company the column stays null, and the responsible's city is
    // then not filled in from it either.
    if (cidade > 0) SetValor(QStringLiteral("CODCIDADE"), cidade);
  }
  if (nulo(QStringLiteral("CD_NACIONALIDADE"))) SetValor(QStringLiteral("CD_NACIONALIDADE"), 10);
  if (nulo(QStringLiteral("CD_PROFISSAO"))) SetValor(QStringLiteral("CD_PROFISSAO"), 9999);
  if (nulo(QStringLiteral("CD_RACA"))) SetValor(QStringLiteral("CD_RACA"), QStringLiteral("9999"));
  if (vazio(QStringLiteral("TP_REGISTRO"))) SetValor(QStringLiteral("TP_REGISTRO"), QStringLiteral("F"));
  if (vazio(QStringLiteral("ID_RESPONSAVEL"))) SetValor(QStringLiteral("ID_RESPONSAVEL"), QStringLiteral("CLIENTE"));
  if (vazio(QStringLiteral("RESPONSAVEL_MORA_JUNTO"))) SetValor(QStringLiteral("RESPONSAVEL_MORA_JUNTO"), QStringLiteral("T"));
  if (vazio(QStringLiteral("TIPO_DOC_RESPONSAVEL"))) SetValor(QStringLiteral("TIPO_DOC_RESPONSAVEL"), QStringLiteral("RG"));
  if (ZQDataSet1->FieldByName(QStringLiteral("CD_CIDADE_RESPONSAVEL"))->AsInteger() < 1 && !nulo(QStringLiteral("CODCIDADE")))
    SetValor(QStringLiteral("CD_CIDADE_RESPONSAVEL"), ZQDataSet1->FieldByName(QStringLiteral("CODCIDADE"))->Value());
  if (vazio(QStringLiteral("CEP_RESPONSAVEL"))) SetValor(QStringLiteral("CEP_RESPONSAVEL"), SomenteNumeros(Texto(QStringLiteral("CEP"))));
  if (vazio(QStringLiteral("NUMERO_ENDERECO_RESPONSAVEL")))
    SetValor(QStringLiteral("NUMERO_ENDERECO_RESPONSAVEL"), QStringLiteral("SN"));
  if (vazio(QStringLiteral("BAIRRO_ENDERECO_RESPONSAVEL")))
    SetValor(QStringLiteral("BAIRRO_ENDERECO_RESPONSAVEL"), QStringLiteral("NAO INFORMADO"));
  // Tested after the default for TP_REGISTRO, so a blank type already counts as F. Unlike the
  // lines above, this overwrites: a company has no mother or sex, and gets its own name and a
  // fixed value in those columns.
  if (Texto(QStringLiteral("TP_REGISTRO")) == QLatin1String("J")) {
    SetValor(QStringLiteral("MAE"), Texto(QStringLiteral("NOME")));
    SetValor(QStringLiteral("SEXO"), QStringLiteral("MASCULINO"));
  }
}

// Uses the number in the key field, which may not be the open record's, and keeps the answer in
// the form. A text that is no number counts as 0.
TStatusPaciente TfrmCadClientesSimplificado::getStatusCliente() {
  fStatusCliente = GetStatusPaciente(*this, ZQDBEdtBtn1->text().toInt());
  return fStatusCliente;
}

// The search puts the chosen number in the key field; the rest of the method decides whether to
// open it.
void TfrmCadClientesSimplificado::ZQDBEdtBtn1ButtonClick() {
  TfrmPesquisaClientesNovo::Create(this, ZQDBEdtBtn1, nullptr, rcLiberados, 2, false, QString(), tscpAtivo,
                                   trcCliente);
  FocarCampo(ZQDBEdtBtn1);
  const QString chave = ZQDBEdtBtn1->text().trimmed();
  // Nothing chosen, or the client already open: reopening would only reload the record.
  if (chave.isEmpty() || chave == Texto(QStringLiteral("REGISTRO"))) return;
  if (!confirmaDescarte()) {
    // The user keeps the current edit, so the key field goes back to the number of the open
    // client.
    ZQDBEdtBtn1->LoadFromField();
    return;
  }
  AbreRegistro(chave.toInt());
}

// The base form prepares the row before the defaults go in. The date and user shown are a preview;
// the stored ones are set again at the moment of saving.
void TfrmCadClientesSimplificado::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  DefineDadosPreechidosAutomaticamente();
  edtDataAtualizacao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  edtUsuario->setText(QStringLiteral("%1-%2").arg(FCadUserInfo.Codigo).arg(FCadUserInfo.Nome));
}

// Prepares a stored client for editing: it formats the numbers in the fields and shows who last
// saved the record and when.
void TfrmCadClientesSimplificado::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  // Shown formatted: the fields hold the formatted text until the save strips it again.
  auto formata = [this](const QString& field, QString (*formato)(const QString&)) {
    // A field without digits is left alone, so a blank does not turn into bare punctuation.
    if (!SomenteNumeros(Texto(field)).isEmpty()) SetValor(field, formato(Texto(field)));
  };
  formata(QStringLiteral("CPF_CLI"), &TZQBaseServices::FormataCNPJ_CPF);
  formata(QStringLiteral("TELEFONE"), &TZQBaseServices::FormataTelefone);
  formata(QStringLiteral("TELEFONE2"), &TZQBaseServices::FormataTelefone);
  // Only the PIS is given a format here; a document of another type is shown as stored.
  if (Texto(QStringLiteral("TIPODOC")).toUpper() == QLatin1String("PIS"))
    formata(QStringLiteral("CGC"), &TZQBaseServices::FormataPIS);
  edtDataAtualizacao->setText(
      ds.FieldByName(QStringLiteral("DT_ATUALIZACAO"))->AsDate().toString(QStringLiteral("dd/MM/yyyy")));
  const int usuario = ds.FieldByName(QStringLiteral("CD_USUARIO"))->AsInteger();
  edtUsuario->setText(QStringLiteral("%1-%2").arg(usuario).arg(
      ResultValue(kNomeUsuario, {usuario}, QMetaType::QString).toString()));
}

// True only when the search ran and found nobody else with the number. A search that failed counts
// as not free, since a duplicate cannot be ruled out. In both refusals the user is told why and
// sent back to the field.
bool TfrmCadClientesSimplificado::DocumentoLivre(bool cpf, const QString& aviso, bool comTipo) {
  TDetalhesCliente outro;
  const int registro = ZQDataSet1->FieldByName(QStringLiteral("REGISTRO"))->AsInteger();
  QWidget* campo = cpf ? static_cast<QWidget*>(edtCPF) : edtDocumento;
  // Taken from the edit on the screen, not from the record, so it also works on leaving the field.
  const QString valor = cpf ? edtCPF->Value() : edtDocumento->Value();
  const TZQVerificacao dup = cpf ? CpfJaCadastrado(*this, registro, valor, &outro)
                                 : DocumentoJaCadastrado(*this, registro, valor, &outro);
  if (dup.SemLinhas()) return true;
  if (dup.Falhou()) {
    Informa(NaoFoiPossivelVerificar(cpf ? QStringLiteral("o CPF") : QStringLiteral("o documento"), dup.Motivo()), campo);
    return false;
  }
  // Shows the client found. With comTipo the text also says whether that client is a person or a
  // company, as in "Este documento, pertence ao cliente - PESSOA FÍSICA".
  TfrmMsgClienteJaCadastrado::Create(
      this, outro,
      comTipo ? QStringLiteral("%1 - %2").arg(aviso, outro.PessoaJuridica ? QStringLiteral("PESSOA JURÍDICA")
                                                                          : QStringLiteral("PESSOA FÍSICA"))
              : aviso);
  FocarCampo(campo);
  return false;
}

// Looks for a duplicate first and checks the number afterwards, so that one mistake brings up one
// message. Only a valid number is formatted.
void TfrmCadClientesSimplificado::CPFExit() {
  const QString digitos = SomenteNumeros(edtCPF->Value());
  if (digitos.isEmpty()) return;
  if (!DocumentoLivre(true, QStringLiteral("Este CPF esta cadastrado para o cliente"), false)) return;
  if (CheckCNPJ_CPF(digitos)) edtCPF->SetValue(FormataCNPJ_CPF(digitos));
  else Informa(QStringLiteral("Número do CPF inválido"), edtCPF);
}

void TfrmCadClientesSimplificado::DocumentoExit() {
  const QString digitos = SomenteNumeros(edtDocumento->Value());
  // A document without digits is not checked here; possoGravarCadastro does check it for
  // duplicates.
  if (digitos.isEmpty()) return;
  if (!DocumentoLivre(false, QStringLiteral("Este documento, pertence ao cliente"), true)) return;
  // The other types have no check digit or format tested here, so the duplicate search is enough.
  if (cbxTipoDoc->currentText() != QLatin1String("PIS")) return;
  if (CheckPIS(digitos)) edtDocumento->SetValue(FormataPIS(digitos));
  else Informa(QStringLiteral("O número do PIS é incorreto"), edtDocumento);
}

// Like Informa but with a title of its own. Both return false, so possoGravarCadastro can show the
// message and refuse the save in one statement.
bool TfrmCadClientesSimplificado::Caixa(const QString& mensagem, const QString& titulo, QWidget* campo) {
  zq::MsgBox(mensagem, titulo, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  FocarCampo(campo);
  return false;
}

bool TfrmCadClientesSimplificado::Informa(const QString& mensagem, QWidget* campo) {
  zq::MsgInformation(mensagem, this);
  FocarCampo(campo);
  return false;
}

// Runs the checks in order and stops at the first failure, with the focus on the field to correct.
// It repeats the checks made on leaving the fields, because a save can come without them or after
// their warning was ignored.
bool TfrmCadClientesSimplificado::possoGravarCadastro() {
  // Anything other than J counts as a person, a blank type included.
  const bool fisica = Texto(QStringLiteral("TP_REGISTRO")) != QLatin1String("J");
  if (fisica) {
    // The birth date is optional: a blank one passes both tests. Today is accepted and tomorrow is
    // not; the year 1900 is accepted and 1899 is not.
    const QDate nascimento = ZQDataSet1->FieldByName(QStringLiteral("NASCIMENTO"))->AsDate();
    if (nascimento.isValid() && nascimento > QDate::currentDate())
      return Caixa(QStringLiteral("A data de nascimento não pode ser superior a data atual, verifique!"), kDataInvalida,
                   edtNascimento);
    if (nascimento.isValid() && nascimento.year() < 1900)
      return Caixa(QStringLiteral("A data de nascimento não aceita, verifique!"), kDataInvalida, edtNascimento);
  }
  const QString tipoDoc = Texto(QStringLiteral("TIPODOC")).toUpper();
  const QString cgc = Texto(QStringLiteral("CGC"));
  const QString cpf = SomenteNumeros(Texto(QStringLiteral("CPF_CLI")));
  // Either the document or the CPF is enough. The types IND and IGN excuse the client from both,
  // and so does a disabled type field.
  if (tipoDoc != QLatin1String("IND") && tipoDoc != QLatin1String("IGN") && cbxTipoDoc->isEnabled() && cgc.isEmpty() &&
      cpf.isEmpty())
    return Informa(QStringLiteral("Você deve informar algum documento para a identificação do cliente"), edtDocumento);
  if (tipoDoc == QLatin1String("PIS") && !cgc.isEmpty() && !CheckPIS(SomenteNumeros(cgc)))
    return Informa(QStringLiteral("O número do PIS que foi informado é inválido"), edtDocumento);
  // The condition looks at the raw text and not at the digits, so letters in the CPF field are
  // checked instead of passing for a blank.
  if (!Texto(QStringLiteral("CPF_CLI")).isEmpty() && !CheckCNPJ_CPF(cpf))
    return Informa(QStringLiteral("O número do CPF/CNPJ que foi informado é inválido"), edtCPF);
  if (!cgc.isEmpty() && !DocumentoLivre(false, QStringLiteral("Este documento, pertence ao cliente"), false)) return false;
  if (!cpf.isEmpty() && !DocumentoLivre(true, QStringLiteral("Este CPF, pertence ao cliente"), false)) return false;
  // Asked of persons only; for a company ZQDataSet1AntesDeGravar writes the mother's column
  // itself.
  if (fisica && !isNomeValido(Texto(QStringLiteral("MAE"))))
    return Caixa(QStringLiteral("O nome da mãe está em formato incorreto, por favor verifique!"),
                 QStringLiteral("Preenchimento Incorreto!"), edtMae);
  // The first phone is checked even when blank, unlike the second.
  if (!isTelefoneValido(Texto(QStringLiteral("TELEFONE"))))
    return Caixa(kTelefoneInvalido, QStringLiteral("Telefone Inválido!"), edtTelefone);
  // A second phone is optional, but a text in it that is no phone is refused, never dropped.
  if (!Texto(QStringLiteral("TELEFONE2")).isEmpty() && !isTelefoneValido(Texto(QStringLiteral("TELEFONE2"))))
    return Caixa(kTelefoneInvalido, QStringLiteral("Telefone Inválido!"), edtTelefone2);
  return true;
}

// Last changes to the row before it is written. The order matters: the numbers are stripped first,
// then the defaults fill what turned out empty, and the responsible is decided at the end from the
// completed record.
void TfrmCadClientesSimplificado::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  auto digitos = [this](const QString& field) {
    const QString d = SomenteNumeros(Texto(field));
    // A text without digits becomes null, so a CEP of punctuation alone is then replaced by the
    // company's in the defaults.
    SetValor(field, d.isEmpty() ? QVariant() : QVariant(d));
  };
  for (const QString& f : {QStringLiteral("CPF_CLI"), QStringLiteral("CEP"), QStringLiteral("TELEFONE"),
                           QStringLiteral("TELEFONE2")})
    digitos(f);
  // Other document types keep their text, as they may contain letters.
  if (Texto(QStringLiteral("TIPODOC")).toUpper() == QLatin1String("PIS")) digitos(QStringLiteral("CGC"));
  // Rewrites the name without outer spaces, before the defaults copy a company's name into the
  // mother's column.
  SetValor(QStringLiteral("NOME"), Texto(QStringLiteral("NOME")));
  // The defaults are set on the saved row only: opening a client never changes it.
  DefineDadosPreechidosAutomaticamente();
  ds.FieldByName(QStringLiteral("DT_ATUALIZACAO"))->SetValue(QDateTime::currentDateTime());
  SetValor(QStringLiteral("CD_USUARIO"), FCadUserInfo.Codigo);
  // A child's mother becomes the responsible, unless someone else was named already.
  const QDate nascimento = ds.FieldByName(QStringLiteral("NASCIMENTO"))->AsDate();
  const QString mae = Texto(QStringLiteral("MAE"));
  // Read after the defaults, which put CLIENTE in a blank column. That value therefore does not
  // count as someone named.
  const QString responsavel = Texto(QStringLiteral("ID_RESPONSAVEL"));
  // A client aged 17 with a mother's name gets her as responsible; at 18 the record stays as it
  // is.
  if (Texto(QStringLiteral("TP_REGISTRO")) != QLatin1String("J") && nascimento.isValid() && GetIdade(nascimento) < 18 &&
      !mae.isEmpty() && (responsavel.isEmpty() || responsavel == QLatin1String("CLIENTE"))) {
    SetValor(QStringLiteral("ID_RESPONSAVEL"), QStringLiteral("MAE"));
    SetValor(QStringLiteral("RESPONSAVEL"), mae);
    SetValor(QStringLiteral("RESPONSAVEL_MORA_JUNTO"), QStringLiteral("T"));
    // She is taken to live with the child, so the city and CEP are the child's, the CEP already
    // reduced to digits above.
    SetValor(QStringLiteral("CD_CIDADE_RESPONSAVEL"), ds.FieldByName(QStringLiteral("CODCIDADE"))->Value());
    SetValor(QStringLiteral("CEP_RESPONSAVEL"), Texto(QStringLiteral("CEP")));
    SetValor(QStringLiteral("NUMERO_ENDERECO_RESPONSAVEL"), QStringLiteral("SN"));
    SetValor(QStringLiteral("BAIRRO_ENDERECO_RESPONSAVEL"), QStringLiteral("NAO INFORMADO"));
    SetValor(QStringLiteral("TIPO_DOC_RESPONSAVEL"), QStringLiteral("IGN"));
    SetValor(QStringLiteral("DOC_RESPONSAVEL"), QVariant());  // no document under "IGN"
  }
}
