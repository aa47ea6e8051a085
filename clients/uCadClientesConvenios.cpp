// The "Convênios" tab of the client register: the client's health-plan cards, kept in an
// in-memory list while the client is edited and written in the client's save transaction.
//   FL_STATUS  V loaded, unchanged   A loaded and changed   I added   E removed

#include "ZQClientesServices.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"
#include "data/ZQSql.h"
#include "uCadClientes.h"
#include "uMsgClienteJaCadastrado.h"

#include <QAction>
#include <QMenu>

using namespace zq::clientes;

namespace {

// Inner join: a card whose plan has no row in CONVENIOS is left out of the list. The client number
// is formatted in as an integer.
const QString kCartoes = QStringLiteral(
    " SELECT CD_CLIENTE,CD_CONVENIO,CONVENIOS.CONVENIO AS NM_CONVENIO,    NM_TITULAR,MATRICULA,DT_VALIDADE FROM "
    "INT_CONVENIOS_CLIENTE  INNER JOIN CONVENIOS ON (CONVENIOS.COD = INT_CONVENIOS_CLIENTE.CD_CONVENIO) WHERE "
    "CD_CLIENTE=%d");
// Holder, card number and validity are bound (the first two are typed by the user).
const QString kUpdate = QStringLiteral(
    "UPDATE INT_CONVENIOS_CLIENTE SET NM_TITULAR = ?, MATRICULA = ?, DT_VALIDADE = ? WHERE CD_CLIENTE = %d AND "
    "CD_CONVENIO = %d");
// The three bound values come in the same order as in kUpdate, so one list of values serves both
// statements. The two keys are formatted in as integers.
const QString kInsert = QStringLiteral(
    "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA, DT_VALIDADE) VALUES (%d, %d, ?, "
    "?, ?)");
const QString kDelete = QStringLiteral("DELETE FROM INT_CONVENIOS_CLIENTE WHERE CD_CLIENTE = %d AND CD_CONVENIO = %d");

// The plan 2731 lets a newborn carry the card of another client (the mother) for 90 days.
constexpr int kConvenioRecemNascido = 2731;
// Compared with a strict less-than, so a difference of 90 days still passes and 91 does not.
constexpr int kDiasRecemNascido = 91;

TZQGridColumn Coluna(const QString& field, const QString& title, int width) {
  TZQGridColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  return c;
}

// Gives the date, or a null that still has the date type, so that an empty validity is bound as a
// NULL date and not as an untyped value.
QVariant Validade(const QVariant& d) { return d.toDate().isValid() ? QVariant(d.toDate()) : QVariant(QMetaType(QMetaType::QDate)); }

}  // namespace

// Builds the tab over two data sets. The entry fields are bound to dsCartaoEntrada and the grid
// shows cdsCartaoConvenio, so what is being typed does not touch the list until the OK button
// copies it over in btnAdicionaConvenioClick.
void TfrmCadClientes::MontaConvenios() {
  TZQFormBuilder b(tabConvenios, dsCartaoEntrada);
  lkpConvenio = b.Lockup(QStringLiteral("CD_CONVENIO"), QStringLiteral("Convênio:"),
                         QStringLiteral("SELECT CONVENIO FROM CONVENIOS WHERE COD = :CD_CONVENIO"),
                         QStringLiteral("CONVENIO"));
  lkpConvenio->ActiveRecordField = QStringLiteral("ATIVO");
  lkpConvenio->SetMessages({QStringLiteral("Convênio não cadastrado"), QStringLiteral("Atenção"),
                            QStringLiteral("Este convênio esta desativado"), QStringLiteral("Atenção"),
                            zq::DlgIcon::Warning});
  b.Linha();
  // Read-only: the holder comes from the list when the plan is already there, and otherwise stays
  // blank until btnAdicionaConvenioClick puts a default in the new row.
  edtTitular = b.Edit(QStringLiteral("NM_TITULAR"), QStringLiteral("Titular:"), 0, ecUpperCase);
  SetEditSomenteLeitura(edtTitular);
  b.Linha();
  edtMatricula = b.Edit(QStringLiteral("MATRICULA"), QStringLiteral("Matrícula:"), 24, ecUpperCase);
  // Not bound to a field, so the code moves the date in and out by hand. The mask's separators can
  // be in the text of a blank date, which is why blankness is tested on its digits.
  edtValidade = b.MascaraLivre(QStringLiteral("Validade:"), QStringLiteral("!99/99/9999;1;_"), 11);
  btnAdicionaConvenio = b.Botao(QStringLiteral("OK"));
  b.Linha();
  grdConvenios = b.Grade(cdsCartaoConvenio, {Coluna(QStringLiteral("CD_CONVENIO"), QStringLiteral("Código"), 7),
                                             Coluna(QStringLiteral("NM_CONVENIO"), QStringLiteral("Convênio"), 24),
                                             Coluna(QStringLiteral("MATRICULA"), QStringLiteral("Matrícula"), 18),
                                             Coluna(QStringLiteral("DT_VALIDADE"), QStringLiteral("Validade"), 10),
                                             Coluna(QStringLiteral("NM_TITULAR"), QStringLiteral("Titular"), 0)});
  mnuConvenios = new QMenu(grdConvenios);
  actExcluirConvenio = mnuConvenios->addAction(QStringLiteral("Excluir convênio"));
  grdConvenios->setContextMenuPolicy(Qt::CustomContextMenu);
  // Appended to the order kept by the other tabs, so the order in which the tabs are built counts.
  // The read-only holder is left out.
  FOrdemAbas << QList<QWidget*>{lkpConvenio, edtMatricula, edtValidade, btnAdicionaConvenio, grdConvenios};

  auto* convenios = new TZQSearch(this);
  convenios->Setup(QStringLiteral("SELECT * FROM CONVENIOS"), {QStringLiteral("COD"), QStringLiteral("CONVENIO")},
                   {QStringLiteral("Código"), QStringLiteral("Convênio")}, QStringLiteral("CONVENIO"),
                   QStringLiteral("COD"));
  // The search offers active plans, but a code can also be typed by hand, so the lookup has its
  // own ATIVO check and message.
  convenios->doDisplayOnlyActive = true;
  convenios->ActiveRecordField = QStringLiteral("ATIVO");
  lkpConvenio->SetSearch(convenios);
}

// Uses the widgets that MontaConvenios creates, so it has to run after it.
void TfrmCadClientes::LigaEventosConvenios() {
  lkpConvenio->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap&) { ConvenioEncontrado(found); };
  connect(btnAdicionaConvenio, &QPushButton::clicked, this, [this] { btnAdicionaConvenioClick(); });
  connect(actExcluirConvenio, &QAction::triggered, this, [this] { ExcluirConvenioClick(); });
  connect(grdConvenios, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // Removal works on the current row, so the action is greyed out when the list has none.
    actExcluirConvenio->setEnabled(!cdsCartaoConvenio->IsEmpty());
    mnuConvenios->popup(grdConvenios->viewport()->mapToGlobal(p));
  });
  lkpConvenio->installEventFilter(this);
  // With a plan found and a client number present, focus goes straight to the validity, or to the
  // card number when the plan keeps the validity locked. In the other cases focus is left alone,
  // as ConvenioEncontrado may have just sent it to the client number.
  OnExit(lkpConvenio, [this] {
    if (lkpConvenio->Found() && Texto(QStringLiteral("REGISTRO")).toInt() > 0)
      FocarCampo(EditSomenteLeitura(edtValidade) ? static_cast<QWidget*>(edtMatricula) : edtValidade);
  });
}

// Throws away the entry row and starts a blank one. The lookup result and the validity are cleared
// by hand, since a new row in the data set does not reach them.
void TfrmCadClientes::NovaEntradaCartao() {
  dsCartaoEntrada->Cancel();
  AppendTabelas({dsCartaoEntrada});
  lkpConvenio->ClearResult();
  edtValidade->clear();
  // Undoes the lock and the shorter limit that the previous plan may have set; ConvenioEncontrado
  // sets both again for the next plan.
  SetUnsetEditSomenteLeitura(edtValidade, false);
  edtMatricula->setMaxLength(30);
}

// Rebuilds the list from the database, so changes not yet written are lost. A client without a
// number gets an empty list.
void TfrmCadClientes::AtualizaGridConvenios() {
  cdsCartaoConvenio->EmptyDataSet();
  const int cliente = Texto(QStringLiteral("REGISTRO")).toInt();
  if (cliente > 0) {
    const auto ds = createSimpleDS(kCartoes, {cliente});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      // The values go in by position, in the order of the list's own fields and not of the SELECT:
      // the holder comes after the validity here, and the status is last.
      cdsCartaoConvenio->AppendRecord({ds->FieldByName(QStringLiteral("CD_CLIENTE"))->Value(),
                                       ds->FieldByName(QStringLiteral("CD_CONVENIO"))->Value(),
                                       ds->FieldByName(QStringLiteral("NM_CONVENIO"))->Value(),
                                       ds->FieldByName(QStringLiteral("MATRICULA"))->Value(),
                                       ds->FieldByName(QStringLiteral("DT_VALIDADE"))->Value(),
                                       ds->FieldByName(QStringLiteral("NM_TITULAR"))->Value(), QStringLiteral("V")});
    }
  }
  cdsCartaoConvenio->First();
}

// Prepares the entry for the plan just looked up: it sets the card number's limit, loads the card
// if the list has one for this plan, and locks or frees the validity.
void TfrmCadClientes::ConvenioEncontrado(bool found) {
  if (!found || !lkpConvenio->Found()) return;
  if (Texto(QStringLiteral("REGISTRO")).toInt() <= 0) {
    zq::MsgWarning(QStringLiteral("Informe o código do cliente"), this);
    FocarCampo(ZQDBEdtBtn1);
    return;
  }
  const int plano = lkpConvenio->text().toInt();
  bool lido = false;
  const TConvenioInfo info = GetConvenioInfo(*this, plano, &lido);
  // A failed read is not the same as a plan without validity. The entry is left as it was, because
  // neither the limit nor the lock can be decided.
  if (!lido) {
    NaoVerificado(QStringLiteral("o convênio"), LastError(), lkpConvenio);
    return;
  }
  // The limit first: a limit set afterwards would cut a longer stored card number.
  edtMatricula->setMaxLength(info.UsaValidadeCartao ? 30 : 15);
  // The list is keyed by plan. A plan already in it brings its card into the entry, and
  // btnAdicionaConvenioClick later finds the same row by the same key and changes it. Locate also
  // makes that row the current one, from which the values are copied.
  if (cdsCartaoConvenio->Locate(QStringLiteral("CD_CONVENIO"), {plano})) {
    auto copia = [this](const char* field) {
      dsCartaoEntrada->FieldByName(QString::fromLatin1(field))
          ->SetValue(cdsCartaoConvenio->FieldByName(QString::fromLatin1(field))->Value());
    };
    copia("NM_TITULAR");
    copia("MATRICULA");
    // The edits are reloaded because the values were written to the fields behind them, not typed.
    edtTitular->LoadFromField();
    edtMatricula->LoadFromField();
    edtValidade->setText(zq::FormatDateBR(cdsCartaoConvenio->FieldByName(QStringLiteral("DT_VALIDADE"))->AsDate()));
  } else {
    // A plan not in the list yet starts with an empty card, not the previous plan's.
    dsCartaoEntrada->FieldByName(QStringLiteral("NM_TITULAR"))->Clear();
    dsCartaoEntrada->FieldByName(QStringLiteral("MATRICULA"))->Clear();
    edtTitular->LoadFromField();
    edtMatricula->LoadFromField();
  }
  // A plan without validity gets a locked field, which PossoGravarMatricula then does not ask for
  // and btnAdicionaConvenioClick stores as empty.
  SetUnsetEditSomenteLeitura(edtValidade, !info.UsaValidadeCartao);
}

// Decides whether the entry may go into the list. The checks on what was typed come first and
// those that go to the services after; the first failure shows its message, puts the focus on the
// field concerned and ends the method.
bool TfrmCadClientes::PossoGravarMatricula() {
  // Returns false so that a check can warn and leave in one statement.
  auto aviso = [this](const QString& msg, QWidget* focus) {
    zq::MsgWarning(msg, this);
    FocaNoCampo(focus);
    return false;
  };
  const int cliente = Texto(QStringLiteral("REGISTRO")).toInt();
  const int plano = lkpConvenio->text().toInt();
  QString erro;
  edtMatricula->UpdateRecord(&erro);
  const QString matricula = edtMatricula->text().trimmed();
  if (cliente <= 0) return aviso(QStringLiteral("Informe o código do cliente"), ZQDBEdtBtn1);
  if (plano <= 0) return aviso(QStringLiteral("Informe o código do convênio"), lkpConvenio);
  // A plan the lookup refused (unknown or inactive) never enters the list.
  if (!lkpConvenio->ValidaChave()) {
    FocaNoCampo(lkpConvenio);
    return false;
  }
  // Looks for digits only: a half-typed date passes here and is parsed in
  // btnAdicionaConvenioClick.
  if (!EditSomenteLeitura(edtValidade) && SomenteNumeros(edtValidade->text()).isEmpty())
    return aviso(QStringLiteral("Informe a data de validade da carteira do convênio!"), edtValidade);
  if (matricula.isEmpty()) return aviso(QStringLiteral("Informe o número da matricula do convênio"), edtMatricula);
  // Tells an invalid number from one that could not be checked. Both keep the card out of the
  // list, with different messages.
  bool verificado = false;
  const bool valida = MatriculaConvenioValida(*this, plano, matricula, &verificado);
  if (!verificado) {
    NaoVerificado(QStringLiteral("a matrícula do convênio"), LastError(), edtMatricula);
    return false;
  }
  if (!valida) return aviso(QStringLiteral("O número da matricula é inválido"), edtMatricula);
  TDetalhesCliente outro;
  const TZQVerificacao outroCliente = zq::clientes::ExisteMatriculaParaOutroPaciente(*this, cliente, plano, matricula, &outro);
  // Three outcomes: the query failed, it found another client with this card, or it found none. A
  // failure refuses the card, since a duplicate cannot be ruled out.
  if (outroCliente.Falhou()) {
    NaoVerificado(QStringLiteral("a matrícula do convênio"), outroCliente.Motivo(), edtMatricula);
    return false;
  }
  if (outroCliente.ComLinhas()) {
    // The exception needs the birth date in the client's record. With no valid date the duplicate
    // is refused even for the newborn plan.
    const QDate nascimento = ZQDataSet1->FieldByName(QStringLiteral("NASCIMENTO"))->AsDate();
    const bool recemNascido = plano == kConvenioRecemNascido && nascimento.isValid() &&
                              GetDiferencaDatasDias(nascimento, QDate::currentDate()) < kDiasRecemNascido;
    if (!recemNascido) {
      TfrmMsgClienteJaCadastrado::Create(this, outro, QStringLiteral("Este CARTÃO está cadastrado para o cliente"));
      FocaNoCampo(edtMatricula);
      return false;
    }
  }
  return true;
}

// Moves the checked entry into the list in memory. The database is written later, by
// AtualizaStatusCartaoConvenio.
void TfrmCadClientes::btnAdicionaConvenioClick() {
  if (!PossoGravarMatricula()) return;
  QDate validade;
  // With the validity locked or blank, the date stays invalid and the row gets an empty value
  // further down.
  if (!EditSomenteLeitura(edtValidade) && !SomenteNumeros(edtValidade->text()).isEmpty() &&
      (!edtValidade->AsDate(&validade) || !validade.isValid())) {
    zq::MsgWarning(QStringLiteral("Informe a data de validade da carteira do convênio!"), this);
    FocaNoCampo(edtValidade);
    return;
  }
  // Without a holder's name the card is the client's own: "O MESMO" for MASCULINO and "A MESMA"
  // for anything else, a blank sex included.
  QString titular = edtTitular->text().trimmed();
  if (titular.isEmpty())
    titular = Texto(QStringLiteral("SEXO")) == QLatin1String("MASCULINO") ? QStringLiteral("O MESMO")
                                                                          : QStringLiteral("A MESMA");
  const int plano = lkpConvenio->text().toInt();
  if (cdsCartaoConvenio->Locate(QStringLiteral("CD_CONVENIO"), {plano})) {
    cdsCartaoConvenio->Edit();
    if (ZQDataSet1->State() == TDataSetState::dsEdit &&
        cdsCartaoConvenio->FieldByName(QStringLiteral("FL_STATUS"))->AsString() == QLatin1String("V"))
      cdsCartaoConvenio->FieldByName(QStringLiteral("FL_STATUS"))->SetValue(QStringLiteral("A"));
  } else {
    cdsCartaoConvenio->Append();
    cdsCartaoConvenio->FieldByName(QStringLiteral("FL_STATUS"))->SetValue(QStringLiteral("I"));
  }
  auto campo = [this](const char* field) { return cdsCartaoConvenio->FieldByName(QString::fromLatin1(field)); };
  campo("CD_CLIENTE")->SetValue(Texto(QStringLiteral("REGISTRO")).toInt());
  campo("CD_CONVENIO")->SetValue(plano);
  // The name is taken from the lookup, as the join that supplies it runs only when the list is
  // loaded.
  campo("NM_CONVENIO")->SetValue(lkpConvenio->Display()->text());
  campo("NM_TITULAR")->SetValue(titular);
  campo("MATRICULA")->SetValue(edtMatricula->text().trimmed());
  campo("DT_VALIDADE")->SetValue(validade.isValid() ? QVariant(validade) : QVariant());
  QString erro;
  cdsCartaoConvenio->Post(&erro);
  // Leaves a blank entry with the focus on the plan, ready for the next card.
  NovaEntradaCartao();
  FocarCampo(lkpConvenio);
}

// Marks the current row as removed instead of deleting it: the save still needs its keys for the
// DELETE. A card added and removed before the save gives a DELETE that matches no row.
void TfrmCadClientes::ExcluirConvenioClick() {
  if (cdsCartaoConvenio->IsEmpty()) return;
  if (!zq::MsgConfirmation(QStringLiteral("Deseja excluir este convênio?"), zq::DlgButton::Yes, this)) return;
  cdsCartaoConvenio->Edit();
  cdsCartaoConvenio->FieldByName(QStringLiteral("FL_STATUS"))->SetValue(QStringLiteral("E"));
  QString erro;
  cdsCartaoConvenio->Post(&erro);
}

// The list's filter, which hides the removed rows while they wait for the save.
bool TfrmCadClientes::CartaoVisivel(const TZQRecordView& r) {
  return r.AsString(QStringLiteral("FL_STATUS")) != QLatin1String("E");
}

// Turns the list into the statements that bring the table up to date, in row order. If a plan has
// a removed row and a later added one, the delete therefore runs before the insert. Rows marked V
// give no statement.
QList<TfrmCadClientes::TInstrucaoCartao> TfrmCadClientes::InstrucoesCartoes() {
  // Every row, the removed ones too.
  cdsCartaoConvenio->SetFilter(nullptr);
  QList<TInstrucaoCartao> lista;
  for (int row = 0; row < cdsCartaoConvenio->RecordCount(); ++row) {
    auto valor = [&](const char* field) { return cdsCartaoConvenio->RowValue(row, QString::fromLatin1(field)); };
    const int cliente = valor("CD_CLIENTE").toInt(), plano = valor("CD_CONVENIO").toInt();
    const QString s = valor("FL_STATUS").toString();
    // In the order of the placeholders in kUpdate and kInsert. The delete takes no bound values.
    const QVariantList cartao{valor("NM_TITULAR").toString(), valor("MATRICULA").toString(), Validade(valor("DT_VALIDADE"))};
    // For example, client 12 with plan 5 marked A gives an UPDATE ending in CD_CLIENTE = 12 AND
    // CD_CONVENIO = 5, with holder, number and validity bound.
    if (s == QLatin1String("A"))
      lista << TInstrucaoCartao{Format(kUpdate, {cliente, plano}), cartao};
    else if (s == QLatin1String("I"))
      lista << TInstrucaoCartao{Format(kInsert, {cliente, plano}), cartao};
    else if (s == QLatin1String("E"))
      lista << TInstrucaoCartao{Format(kDelete, {cliente, plano}), {}};
  }
  // Put back before returning, or the removed cards would show up in the grid again.
  cdsCartaoConvenio->SetFilter(&TfrmCadClientes::CartaoVisivel);
  return lista;
}

// Writes the pending cards together: on a failure it returns false with the reason in FLastError
// and leaves the list and its marks as they are, so the save can be tried again.
bool TfrmCadClientes::AtualizaStatusCartaoConvenio() {
  FLastError.clear();
  const QList<TInstrucaoCartao> lista = InstrucoesCartoes();
  if (!lista.isEmpty()) {
    const QSqlDatabase db = Connection();
    zq::sql::Transacao transacao(db);
    for (const TInstrucaoCartao& i : lista) {
      QList<std::pair<QString, QVariant>> valores;
      // The placeholders are bound by position, so the name in the pair is left empty.
      for (const QVariant& v : i.Valores) valores.append({QString(), v});
      QString erro;
      if (!zq::sql::Executar(db, i.Sql, valores, &erro)) {
        FLastError = erro;
        return false;  // the transaction's end undoes the cards written before
      }
    }
    if (!transacao.Commit(&FLastError)) return false;
  }
  // The reload marks the rows V again, so the next save does not repeat these statements.
  AtualizaGridConvenios();
  return true;
}
