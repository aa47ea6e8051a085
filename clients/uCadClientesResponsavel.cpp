// The "Responsável" tab of the client register: who answers for the client, with a document
// and an address that can be copied from the client's.

#include "ZQClientesServices.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"
#include "uCadClientes.h"

#include <QTabWidget>

namespace {
// The order matters: GetDadosResponsavelCliente switches on the index, from 0 for CLIENTE to 3 for
// MAE. The texts matter too, as they are stored in ID_RESPONSAVEL and compared by name elsewhere.
const QStringList kTiposResponsavel{QStringLiteral("CLIENTE"), QStringLiteral("CONJUGE"), QStringLiteral("PAI"),
                                    QStringLiteral("MAE"),     QStringLiteral("FILHO"),   QStringLiteral("OUTRO")};
const QString kMsgDocResponsavel = QStringLiteral(
    "Você deve informar um documento para o responsável, ou escolher entre as opções ao lado\r\npara que o sistema "
    "preencha os dados automáticamente");
const QString kMsgEnderecoResponsavel = QStringLiteral(
    "Você deve informar o endereco do responsável, ou escolher entre as opções acima\r\npara que o sistema preencha os "
    "dados automáticamente");
}  // namespace

// Builds the tab on the client's record, except for the state, which lives in dsUF. The kind of
// responsible is a free combo, so its value is carried to and from ID_RESPONSAVEL by hand.
void TfrmCadClientes::MontaResponsavel() {
  TZQFormBuilder b(tabResponsavel, ZQDataSet1);
  cbxResponsavel = b.ComboLivre(QStringLiteral("Responsável:"), kTiposResponsavel, 12);
  cbxResponsavel->setCurrentIndex(0);
  edtResponsavel = b.Edit(QStringLiteral("RESPONSAVEL"), QStringLiteral("Nome do responsável:"), 0, ecUpperCase);
  b.Linha();
  cbxTipoDocResponsavel = b.Combo(QStringLiteral("TIPO_DOC_RESPONSAVEL"), QStringLiteral("Tipo doc.:"),
                                  {QStringLiteral("RG"), QStringLiteral("CPF"), QStringLiteral("NAS"),
                                   QStringLiteral("PIS"), QStringLiteral("IND"), QStringLiteral("IGN")},
                                  {}, 8);
  edtDocResponsavel = b.Edit(QStringLiteral("DOC_RESPONSAVEL"), QStringLiteral("Documento:"), 20);
  edtDocResponsavel->setMaxLength(20);
  // Shown as Sim or Não, stored as T or F. The other methods test the stored letter.
  cbxMoraJunto = b.Combo(QStringLiteral("RESPONSAVEL_MORA_JUNTO"), QStringLiteral("Mora junto:"),
                         {QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("T"), QStringLiteral("F")}, 6);
  edtFoneResponsavel = b.Edit(QStringLiteral("FONERES"), QStringLiteral("Telefone:"), 15);
  FormataFoneAoSair(edtFoneResponsavel);
  b.Linha();
  // The address fields sit in a group of their own so that they can be enabled or disabled with
  // one call.
  grpEnderecoResponsavel = b.Grupo(QStringLiteral("Endereço do responsável"));
  TZQFormBuilder g(grpEnderecoResponsavel, dsUF);
  lkpUF2 = g.Lockup(QStringLiteral("UF2"), QStringLiteral("Estado:"),
                    QStringLiteral("SELECT DESCRICAO FROM CEP_UF WHERE UF = :UF2"), QStringLiteral("DESCRICAO"), 3);
  lkpUF2->SetMessages({QStringLiteral("Estado não encontrado, verifique!"), QStringLiteral("Atenção"), {}, {},
                       zq::DlgIcon::Warning});
  // From here on the fields belong to the client's record. The state above had to be created while
  // the builder still pointed at dsUF.
  g.SetDataSet(ZQDataSet1);
  g.Linha();
  // Has no query here: PreparaCidade gets the lookup ready before it searches, with the state
  // chosen at that moment.
  lkpCidadeResponsavel =
      g.Lockup(QStringLiteral("CD_CIDADE_RESPONSAVEL"), QStringLiteral("Cidade:"), QString(), QStringLiteral("CIDADE"));
  lkpCidadeResponsavel->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpCidadeResponsavel->SetMessages({QStringLiteral("Cidade não cadastrada"), {},
                                     QStringLiteral("Esta cidade não esta ativa, verifique"), {}});
  edtCEPResponsavel = g.EditBotao(QStringLiteral("CEP_RESPONSAVEL"), QStringLiteral("CEP:"), 11);
  edtCEPResponsavel->setMaxLength(9);
  edtCEPResponsavel->SetSomenteNumeros(true, QStringLiteral("-"));  // typed as digits, shown as "00000-000"
  g.Linha();
  edtEnderecoResponsavel = g.Edit(QStringLiteral("ENDERECORES"), QStringLiteral("Endereço:"), 0, ecUpperCase);
  edtNumeroResponsavel = g.Edit(QStringLiteral("NUMERO_ENDERECO_RESPONSAVEL"), QStringLiteral("Número:"), 8, ecUpperCase);
  g.Linha();
  edtBairroResponsavel = g.Edit(QStringLiteral("BAIRRO_ENDERECO_RESPONSAVEL"), QStringLiteral("Bairro:"), 0, ecUpperCase);
  FOrdemAbas << QList<QWidget*>{cbxResponsavel,      edtResponsavel,         cbxTipoDocResponsavel, edtDocResponsavel,
                                cbxMoraJunto,        edtFoneResponsavel,     lkpUF2,                lkpCidadeResponsavel,
                                edtCEPResponsavel,   edtEnderecoResponsavel, edtNumeroResponsavel,  edtBairroResponsavel};

  auto* estados = new TZQSearch(this);
  estados->Setup(QStringLiteral("SELECT UF, DESCRICAO FROM CEP_UF"), {QStringLiteral("UF"), QStringLiteral("DESCRICAO")},
                 {QStringLiteral("UF"), QStringLiteral("Estado")}, QStringLiteral("DESCRICAO"), QStringLiteral("UF"));
  lkpUF2->SetSearch(estados);
}

// Connects the widgets made by MontaResponsavel, which has to run first.
void TfrmCadClientes::LigaEventosResponsavel() {
  connect(cbxResponsavel, &QComboBox::currentIndexChanged, this, [this] {
    // Outside an edit, a change of the combo must not write to the record. UpdateRecord first
    // passes the typed text on to the fields, because the names and documents copied next are read
    // from there.
    if (!Editando() || !UpdateRecord(ZQDataSet1)) return;
    SetValor(QStringLiteral("ID_RESPONSAVEL"), cbxResponsavel->currentText());
    StatusDadosClienteResponsavel();
  });
  connect(cbxMoraJunto, &QComboBox::currentIndexChanged, this, [this] {
    if (!Editando()) return;
    QString erro;
    // The choice has to be in the field before the next call, which reads the field and not the
    // combo.
    cbxMoraJunto->UpdateRecord(&erro);
    StatusEnderecoResponsavel();
  });
  connect(pgcCliente, &QTabWidget::currentChanged, this, [this](int index) {
    // Pending text from the tab just left is written to the record first, so that the copies below
    // take the client's data as typed.
    if (pgcCliente->widget(index) != tabResponsavel || !Editando() || !UpdateRecord(ZQDataSet1)) return;
    if (RegistroNovo()) CompletaDadosClienteResponsavel();
    // Living with the client, the responsible has the client's address as it stands now.
    if (Texto(QStringLiteral("RESPONSAVEL_MORA_JUNTO")) == QLatin1String("T")) CompletaEnderecoResponsavel();
    FocarCampo(cbxResponsavel);
  });

  // Leaving the document: the types IND and IGN need none, so they are let through blank.
  OnExit(edtDocResponsavel, [this] {
    const QString tipo = cbxTipoDocResponsavel->currentText();
    if (tipo == QLatin1String("IND") || tipo == QLatin1String("IGN")) return;
    const QString doc = edtDocResponsavel->text().trimmed();
    if (doc.isEmpty()) {
      zq::MsgInformation(kMsgDocResponsavel, this);
      FocarCampo(edtDocResponsavel);
    } else if (doc == Texto(QStringLiteral("CGC")) && cbxResponsavel->currentIndex() > 0) {
      // Asked only when the responsible is someone else. Index 0 is the client, whose document is
      // rightly the same.
      zq::MsgInformation(QStringLiteral("Você deve informar um documento para o responsável diferente do documento do "
                                        "cliente, verifique!"),
                         this);
      FocarCampo(edtDocResponsavel);
    }
  });
  OnExit(edtEnderecoResponsavel, [this] {
    // The client's own document type, not the responsible's, decides whether the address may stay
    // blank.
    if (Texto(QStringLiteral("TIPODOC")).toUpper() == QLatin1String("IND")) return;
    if (!edtEnderecoResponsavel->text().trimmed().isEmpty()) return;
    zq::MsgInformation(kMsgEnderecoResponsavel, this);
    FocarCampo(edtEnderecoResponsavel);
  });
  OnExit(edtCEPResponsavel, [this] {
    const QString texto = edtCEPResponsavel->text().trimmed();
    const int cidade = lkpCidadeResponsavel->text().toInt();
    // A blank CEP, or one of separators alone such as "-", is accepted. A text with letters goes
    // on to the check against the city.
    if (SomenteNumeros(texto).isEmpty() && SoNumerosESeparadores(texto)) return;
    // Starts as true because without a city the check does not run, and a check that did not run
    // must not be reported as failed.
    bool verificado = true;
    const bool valido = cidade <= 0 || CepValidoParaCidade(texto, cidade, &verificado);
    if (!verificado) {
      NaoVerificado(QStringLiteral("o CEP"), LastError(), edtCEPResponsavel);
    } else if (!valido) {
      zq::MsgInformation(Format(QStringLiteral("Cep inválido para a cidade de de %s"),
                                {lkpCidadeResponsavel->Display()->text()}),
                         this);
      FocarCampo(edtCEPResponsavel);
    } else if (SoNumerosESeparadores(texto)) {
      // Formats digits and separators only, so 12345678 becomes 12345-678. A text with other
      // characters stays as typed instead of losing them.
      edtCEPResponsavel->setText(FormataCep(SomenteNumeros(texto)));
    }
  });
  // A city with a CEP of its own goes on to the street.
  OnExit(lkpCidadeResponsavel, [this] {
    if (lkpCidadeResponsavel->Found() && !edtCEPResponsavel->isEnabled()) FocarCampo(edtEnderecoResponsavel);
  });
  // The state is read when the lookup runs, not when the event is connected, so a state changed
  // later is respected.
  lkpCidadeResponsavel->OnBeforeFind = [this](TZQLockup& l) { PreparaCidade(l, UF2()); };
  lkpCidadeResponsavel->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap& fields) {
    CidadeResponsavelEncontrada(found, fields);
  };
  lkpCidadeResponsavel->OnButtonClick = [this] { PesquisaCidade(lkpCidadeResponsavel, UF2()); };
  edtCEPResponsavel->OnButtonClick = [this] { PesquisaCep(lkpCidadeResponsavel, edtCEPResponsavel); };
  for (QWidget* w : {static_cast<QWidget*>(cbxResponsavel), static_cast<QWidget*>(edtFoneResponsavel),
                     static_cast<QWidget*>(edtCEPResponsavel)})
    w->installEventFilter(this);
}

// Decides who fills in the CEP. A city with one CEP supplies it and locks the field; a city
// without one leaves the field open for typing. When no city was found, the field stays as it was.
void TfrmCadClientes::CidadeResponsavelEncontrada(bool found, const QVariantMap& fields) {
  if (!found) return;
  const QString cepCidade = SomenteNumeros(fields.value(QStringLiteral("CEP")).toString());
  if (!cepCidade.isEmpty()) {
    SetValor(QStringLiteral("CEP_RESPONSAVEL"), FormataCep(cepCidade));
    edtCEPResponsavel->setEnabled(false);
  } else {
    edtCEPResponsavel->setEnabled(true);
  }
}

// Gathers the responsible's data in one of two ways. A client being inserted has them worked out
// from the combo and the client's own fields; one already stored has them read from the
// responsible's columns. Both ways end in comEndereco.
TDetalhesRespCliente TfrmCadClientes::GetDadosResponsavelCliente() {
  // The address and phone columns of the responsible, whichever kind it is.
  auto comEndereco = [this](TDetalhesRespCliente r) {
    r.Cep = Texto(QStringLiteral("CEP_RESPONSAVEL"));
    r.Endereco = Texto(QStringLiteral("ENDERECORES"));
    r.Numero = Texto(QStringLiteral("NUMERO_ENDERECO_RESPONSAVEL"));
    r.Bairro = Texto(QStringLiteral("BAIRRO_ENDERECO_RESPONSAVEL"));
    r.Telefone = Texto(QStringLiteral("FONERES"));
    // Also kept in the form, so the last result can be used without being gathered again.
    FDadosResponsavelCliente = r;
    return r;
  };
  if (ZQDataSet1->State() == TDataSetState::dsInsert) {
    TDetalhesRespCliente r;
    // -1 stands for no city, in both ways of gathering the data.
    r.CdCidade = -1;
    r.MoraJunto = true;
    r.Tipo = cbxResponsavel->currentText();
    // The cases follow the order of kTiposResponsavel. Only the client brings a document along;
    // the client's record supplies just a name for the relatives.
    switch (cbxResponsavel->currentIndex()) {
      case 0:
        r.Nome = Texto(QStringLiteral("NOME"));
        r.TipoDocumento = Texto(QStringLiteral("TIPODOC"));
        r.Documento = Texto(QStringLiteral("CGC"));
        r.UF = zq::clientes::GetUFCidade(*this, ZQDataSet1->FieldByName(QStringLiteral("CODCIDADE"))->AsInteger());
        break;
      case 1:
        r.Nome = Texto(QStringLiteral("CONJUGE"));
        r.Tipo = QStringLiteral("CLIENTE");
        break;
      case 2:
        r.Nome = Texto(QStringLiteral("PAI"));
        break;
      case 3:
        r.Nome = Texto(QStringLiteral("MAE"));
        break;
      // FILHO and OUTRO have no column in the client's record to take a name from, so the name
      // stays empty.
      default:
        break;
    }
    // A city chosen for the responsible replaces the state taken from the client's city in the
    // first case.
    if (!ZQDataSet1->FieldByName(QStringLiteral("CD_CIDADE_RESPONSAVEL"))->IsNull()) {
      r.CdCidade = ZQDataSet1->FieldByName(QStringLiteral("CD_CIDADE_RESPONSAVEL"))->AsInteger();
      r.UF = zq::clientes::GetUFCidade(*this, r.CdCidade);
    }
    return comEndereco(r);
  }
  TDetalhesRespCliente r;
  r.Tipo = Texto(QStringLiteral("ID_RESPONSAVEL"));
  r.MoraJunto = Texto(QStringLiteral("RESPONSAVEL_MORA_JUNTO")) == QLatin1String("T");
  r.Nome = Texto(QStringLiteral("RESPONSAVEL"));
  r.TipoDocumento = Texto(QStringLiteral("TIPO_DOC_RESPONSAVEL"));
  r.Documento = Texto(QStringLiteral("DOC_RESPONSAVEL"));
  TZQField* cidade = ZQDataSet1->FieldByName(QStringLiteral("CD_CIDADE_RESPONSAVEL"));
  r.CdCidade = cidade->IsNull() ? -1 : cidade->AsInteger();
  // Without a city there is nothing to look up, and the state stays empty.
  if (r.CdCidade > 0) r.UF = zq::clientes::GetUFCidade(*this, r.CdCidade);
  return comEndereco(r);
}

// An opened client shows its own kind of responsible.
void TfrmCadClientes::LeResponsavelDoRegistro() {
  const TDetalhesRespCliente r = GetDadosResponsavelCliente();
  // The list is in upper case, hence the conversion. A blank or unknown kind is not found, gives
  // -1 and is shown as CLIENTE.
  const int i = kTiposResponsavel.indexOf(r.Tipo.toUpper());
  // Without the blocker, selecting the kind would run the combo's handler, which during an edit
  // overwrites the stored responsible.
  const QSignalBlocker bloqueio(cbxResponsavel);
  cbxResponsavel->setCurrentIndex(i < 0 ? 0 : i);
  // Called directly because the handler that leads to it is blocked.
  AplicaTipoResponsavel();
  // Same rule as in StatusEnderecoResponsavel, applied here without calling it: that method also
  // fills in or clears the address, and opening a client must keep the stored one.
  grpEnderecoResponsavel->setEnabled(!(cbxResponsavel->currentIndex() == 0 || r.MoraJunto));
}

// When the client answers for itself, these fields are copies of its own data and cannot be typed
// over.
void TfrmCadClientes::AplicaTipoResponsavel() {
  const bool cliente = cbxResponsavel->currentText() == QLatin1String("CLIENTE");
  SetEditsSomenteLeitura({edtResponsavel, cbxTipoDocResponsavel, edtDocResponsavel, cbxMoraJunto, edtFoneResponsavel},
                         cliente);
}

// The order counts: for CLIENTE the second call sets RESPONSAVEL_MORA_JUNTO to T, and the third
// reads it to decide between copying and clearing the address.
void TfrmCadClientes::StatusDadosClienteResponsavel() {
  AplicaTipoResponsavel();
  CompletaDadosClienteResponsavel();
  StatusEnderecoResponsavel();
}

// Fills in the name and document for the chosen kind, replacing what was there. The address is
// left to CompletaEnderecoResponsavel.
void TfrmCadClientes::CompletaDadosClienteResponsavel() {
  if (!Editando()) return;
  const QString tipo = cbxResponsavel->currentText();
  if (tipo == QLatin1String("CLIENTE")) {
    SetValor(QStringLiteral("RESPONSAVEL"), Texto(QStringLiteral("NOME")));
    // A client known by the CPF alone answers for itself with the CPF.
    const QString cpf = SomenteNumeros(Texto(QStringLiteral("CPF_CLI")));
    // For example, an empty CGC with the CPF 111.222.333-44 gives type CPF and document
    // 11122233344. As soon as CGC has a text, it is used together with TIPODOC.
    const bool soCpf = Texto(QStringLiteral("CGC")).trimmed().isEmpty() && !cpf.isEmpty();
    SetValor(QStringLiteral("TIPO_DOC_RESPONSAVEL"), soCpf ? QStringLiteral("CPF") : Texto(QStringLiteral("TIPODOC")));
    SetValor(QStringLiteral("DOC_RESPONSAVEL"), soCpf ? cpf : Texto(QStringLiteral("CGC")));
    // Keeps the combo's handler from running halfway through; the callers see to the address
    // afterwards.
    const QSignalBlocker bloqueio(cbxMoraJunto);
    SetValor(QStringLiteral("RESPONSAVEL_MORA_JUNTO"), QStringLiteral("T"));
    return;
  }
  // Cleared first, or the client's own document would stay under another person's name.
  SetValor(QStringLiteral("TIPO_DOC_RESPONSAVEL"), QStringLiteral("RG"));
  SetValor(QStringLiteral("DOC_RESPONSAVEL"), QVariant());
  SetValor(QStringLiteral("RESPONSAVEL"), QVariant());
  // The spouse, father and mother are named in the client's record. For the other kinds the name
  // stays blank, to be typed.
  if (tipo == QLatin1String("CONJUGE")) SetValor(QStringLiteral("RESPONSAVEL"), Texto(QStringLiteral("CONJUGE")));
  else if (tipo == QLatin1String("PAI")) SetValor(QStringLiteral("RESPONSAVEL"), Texto(QStringLiteral("PAI")));
  else if (tipo == QLatin1String("MAE")) SetValor(QStringLiteral("RESPONSAVEL"), Texto(QStringLiteral("MAE")));
}

// An address that is copied from the client is disabled, so that it cannot drift from its source;
// otherwise the group is opened with blank fields.
void TfrmCadClientes::StatusEnderecoResponsavel() {
  const bool desabilita = cbxResponsavel->currentText() == QLatin1String("CLIENTE") ||
                          Texto(QStringLiteral("RESPONSAVEL_MORA_JUNTO")) == QLatin1String("T");
  grpEnderecoResponsavel->setEnabled(!desabilita);
  CompletaEnderecoResponsavel();
}

// Copies the client's address or clears the responsible's, depending on RESPONSAVEL_MORA_JUNTO.
// Calling it merely to refresh would erase a separate address, which is why the tab's handler
// tests for T before the call.
void TfrmCadClientes::CompletaEnderecoResponsavel() {
  if (!Editando()) return;
  if (Texto(QStringLiteral("RESPONSAVEL_MORA_JUNTO")) == QLatin1String("T")) {
    // The state goes first because the city lookup is prepared with it.
    SetUF(QStringLiteral("UF2"), UF());
    SetValor(QStringLiteral("CD_CIDADE_RESPONSAVEL"), ZQDataSet1->FieldByName(QStringLiteral("CODCIDADE"))->Value());
    const QString cep = SomenteNumeros(Texto(QStringLiteral("CEP")));
    // Passed on as digits, or as an empty value when the client's CEP has no digits at all.
    SetValor(QStringLiteral("CEP_RESPONSAVEL"), cep.isEmpty() ? QVariant() : QVariant(cep));
    SetValor(QStringLiteral("ENDERECORES"), ZQDataSet1->FieldByName(QStringLiteral("ENDERECO"))->Value());
    SetValor(QStringLiteral("NUMERO_ENDERECO_RESPONSAVEL"), ZQDataSet1->FieldByName(QStringLiteral("NUMERO"))->Value());
    SetValor(QStringLiteral("BAIRRO_ENDERECO_RESPONSAVEL"), ZQDataSet1->FieldByName(QStringLiteral("BAIRRO"))->Value());
    SetValor(QStringLiteral("FONERES"), ZQDataSet1->FieldByName(QStringLiteral("TELEFONE"))->Value());
  } else {
    SetUF(QStringLiteral("UF2"), QString());
    // Clearing the codes would not by itself remove the descriptions already found, so the lookups
    // are cleared too.
    lkpUF2->ClearResult();
    lkpCidadeResponsavel->ClearResult();
    for (const char* f : {"CD_CIDADE_RESPONSAVEL", "CEP_RESPONSAVEL", "ENDERECORES", "NUMERO_ENDERECO_RESPONSAVEL",
                          "BAIRRO_ENDERECO_RESPONSAVEL", "FONERES"})
      SetValor(QString::fromLatin1(f), QVariant());
  }
  // Last, because the lookups search by the codes just written.
  ProcuraRegistrosLockups();
}
