#include "uPesquisaClientesNovo.h"

#include "forms/ZQDialogs.h"
#include "data/ZQHost.h"
#include "forms/ZQLockup.h"
#include "forms/ZQModal.h"
#include "uCadClientes.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

struct TModoPesquisa {
  int tipo;
  const char* modo;
  const char* legenda;
};
const TModoPesquisa kModos[] = {
    {0, "TODOS", "    [ PESQUISANDO TODOS OS CLIENTES ]"},
    {1, "LIBERADOS", "    [ PESQUISANDO CLIENTES LIBERADOS ]"},
    {2, "INTERNADOS", "    [ PESQUISANDO CLIENTES INTERNADOS ]"},
    {3, "FALECIDOS", "    [ PESQUISANDO CLIENTES FALECIDOS ]"},
    {5, "RETORNO", "    [ PESQUISANDO CLIENTES PARA RETORNO DE ALTA ]"},
    {6, "RETORNO", "    [ PESQUISANDO CLIENTES PARA COMPLEMENTAR DADOS - CIH ]"},
};

const char* const kNota =
    "A pesquisa pode ser feita com no mínimo uma informação. O sobrenome a ser informado é o último, e deve ser a "
    "palavra completa.";

// The hourglass and a disabled "Pesquisar" for as long as a search runs.
class TAguarde {
 public:
  explicit TAguarde(QPushButton* b) : FBotao(b) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FBotao->setEnabled(false);
  }
  ~TAguarde() {
    FBotao->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
  }
  TAguarde(const TAguarde&) = delete;
  TAguarde& operator=(const TAguarde&) = delete;

 private:
  QPushButton* FBotao;
};

}  // namespace

TfrmPesquisaClientesNovo::TfrmPesquisaClientesNovo(QWidget* AOwner, QWidget* ResultCtrlCD_CLIENTE,
                                                   QWidget* ResultCtrlCD_INTERNACAO, int TpPesquisa, int Sexo,
                                                   bool ChamarFormCadastro, const QString& Observacao,
                                                   TStatusClientePesquisa StatusCliente,
                                                   TTipoRegistroCadastro TPRegistro)
    : TfrmModeloMdiChild(AOwner),
      FStatusPesquisa(StatusCliente),
      FTipoRegistro(TPRegistro),
      FResultCtrlCD_CLIENTE(ResultCtrlCD_CLIENTE),
      FResultCtrlCD_INTERNACAO(ResultCtrlCD_INTERNACAO),
      FFormCadastro(ChamarFormCadastro) {
  // A modal window of its own, above its owner.
  setWindowFlags(Qt::Dialog);
  QString titulo = QStringLiteral("Pesquisa de clientes");
  for (const TModoPesquisa& m : kModos) {
    if (m.tipo != TpPesquisa) continue;
    FTipoPesquisa = QString::fromLatin1(m.modo);
    titulo += QString::fromLatin1(m.legenda);
  }
  setWindowTitle(titulo);
  FSexoPesquisa = Sexo == 0 ? QStringLiteral("MASCULINO") : Sexo == 1 ? QStringLiteral("FEMININO") : QString();

  FResultado = new TZQDataSet(this);
  FResultado->SetReadOnly(true);

  auto* layout = new QVBoxLayout(this);
  auto* filtros = new QHBoxLayout;
  layout->addLayout(filtros);
  auto campo = [&](TZQEdit* e, const QString& legenda) {
    e->SetLabelCaption(legenda);
    e->SetCharCase(ecUpperCase);
    e->setMaxLength(100);
    auto* col = new QVBoxLayout;
    col->addWidget(e->Label());
    col->addWidget(e);
    filtros->addLayout(col, 1);
  };
  edtNome = new TZQEdit(this);
  campo(edtNome, QStringLiteral("Nome:"));
  edtSobrenome = new TZQEdit(this);
  campo(edtSobrenome, QStringLiteral("Sobrenome:"));
  btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
  filtros->addWidget(btnPesquisar, 0, Qt::AlignBottom);

  auto* nota = new QLabel(QString::fromUtf8(kNota), this);
  nota->setWordWrap(true);
  layout->addWidget(nota);

  FModelo = new QStandardItemModel(0, 3, this);
  FModelo->setHorizontalHeaderLabels(
      {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Dt. nascimento")});
  grdClientes = new QTreeView(this);
  grdClientes->setModel(FModelo);
  grdClientes->setUniformRowHeights(false);
  grdClientes->setRootIsDecorated(false);
  grdClientes->setItemsExpandable(false);
  grdClientes->setAlternatingRowColors(true);
  grdClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdClientes->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  grdClientes->header()->setStretchLastSection(false);
  grdClientes->installEventFilter(this);
  layout->addWidget(grdClientes, 1);

  lblLimite = new QLabel(this);
  lblLimite->setWordWrap(true);
  lblLimite->setVisible(false);
  layout->addWidget(lblLimite);
  lblObservacao = new QLabel(this);
  lblObservacao->setWordWrap(true);
  lblObservacao->setText(QStringLiteral("Observação: %1").arg(Observacao));
  lblObservacao->setVisible(!Observacao.trimmed().isEmpty());
  layout->addWidget(lblObservacao);

  auto* botoes = new QHBoxLayout;
  layout->addLayout(botoes);
  btnCadastrar = new QPushButton(QStringLiteral("Cadastrar o cliente"), this);
  btnCadastrar->setVisible(FFormCadastro);
  botoes->addWidget(btnCadastrar);
  botoes->addStretch();
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  botoes->addWidget(btnFechar);
  SetControleSemValidacao(btnFechar);
  SetControleSemValidacao(btnCadastrar);
  QWidget::setTabOrder(edtNome, edtSobrenome);
  QWidget::setTabOrder(edtSobrenome, btnPesquisar);
  QWidget::setTabOrder(btnPesquisar, grdClientes);
  QWidget::setTabOrder(grdClientes, btnCadastrar);
  QWidget::setTabOrder(btnCadastrar, btnFechar);

  connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
  connect(btnCadastrar, &QPushButton::clicked, this, [this] { btnCadastrarClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] {
    if (IsModal()) zq::SetModalResultOf(this, zq::mrCancel);
    Fechar();
  });
  connect(grdClientes, &QTreeView::doubleClicked, this, [this] { EncerraPesquisa(); });
  // The name is followed by the surname: leaving it searches nothing yet. Leaving the surname
  // with text, Enter on it, or "Pesquisar" searches.
  OnExit(edtSobrenome, [this] {
    if (!edtSobrenome->text().trimmed().isEmpty()) PesquisaCliente();
  });
  edtSobrenome->installEventFilter(this);
  resize(640, 480);
}

TfrmPesquisaClientesNovo::~TfrmPesquisaClientesNovo() { FResultado->Close(); }

void TfrmPesquisaClientesNovo::Create(QWidget* AOwner, QWidget* ResultCtrlCD_CLIENTE,
                                      QWidget* ResultCtrlCD_INTERNACAO, int TpPesquisa, int Sexo,
                                      bool ChamarFormCadastro, const QString& Observacao,
                                      TStatusClientePesquisa StatusCliente, TTipoRegistroCadastro TPRegistro,
                                      std::function<void(QObject* sender)> OnCadastroChamado) {
  // Deleted once closed (WA_DeleteOnClose).
  auto* form = new TfrmPesquisaClientesNovo(AOwner, ResultCtrlCD_CLIENTE, ResultCtrlCD_INTERNACAO, TpPesquisa, Sexo,
                                            ChamarFormCadastro, Observacao, StatusCliente, TPRegistro);
  form->OnCadastroChamado = std::move(OnCadastroChamado);
  form->ShowModal();
}

void TfrmPesquisaClientesNovo::showEvent(QShowEvent* e) {
  TfrmModeloMdiChild::showEvent(e);
  if (!e->spontaneous()) edtSobrenome->setFocus();
}

void TfrmPesquisaClientesNovo::closeEvent(QCloseEvent* e) {
  TfrmModeloMdiChild::closeEvent(e);
  if (e->isAccepted()) FResultado->Close();
}

void TfrmPesquisaClientesNovo::btnPesquisarClick() {
  if (edtNome->text().trimmed().isEmpty() && edtSobrenome->text().trimmed().isEmpty()) {
    zq::MsgWarning(QStringLiteral("É necessário informar alguma opção para pesquisar, verifique!"), this);
    FocarCampo(edtNome);
    return;
  }
  PesquisaCliente();
}

void TfrmPesquisaClientesNovo::PesquisaCliente() {
  TAguarde aguarde(btnPesquisar);
  TFiltroPesquisaClientes filtro;
  filtro.TipoPesquisa = FTipoPesquisa;
  filtro.Nome = edtNome->text();
  filtro.Sobrenome = edtSobrenome->text();
  filtro.Sexo = FSexoPesquisa;
  filtro.Status = FStatusPesquisa;
  filtro.TipoRegistro = FTipoRegistro;
  const TPesquisaClientesSQL pesquisa = MontaPesquisaClientes(filtro);
  // The same search keeps the rows already shown.
  if (!FResultado->Active() || pesquisa.Chave() != FChavePesquisa) {
    FChavePesquisa.clear();
    FModelo->removeRows(0, FModelo->rowCount());
    FResultado->Close();
    FResultado->SetCommandText(pesquisa.Sql);
    for (const auto& [nome, valor] : pesquisa.Params) FResultado->ParamByName(nome)->SetValue(valor);
    QString erro;
    if (!FResultado->Open(&erro)) {
      zq::MsgError(QStringLiteral("Não foi possível pesquisar os clientes:\r\n%1").arg(erro), this);
      return;
    }
    FChavePesquisa = pesquisa.Chave();
    MontaGrade();
  }
  if (!FResultado->IsEmpty()) FocarCampo(grdClientes);
}

void TfrmPesquisaClientesNovo::MontaGrade() {
  auto texto = [this](int row, const char* field) {
    return FResultado->RowValue(row, QString::fromLatin1(field)).toString().trimmed();
  };
  const int total = FResultado->RecordCount();
  for (int row = 0; row < total; ++row) {
    auto* codigo = new QStandardItem(texto(row, "CD_PACIENTE"));
    codigo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* nome = new QStandardItem(texto(row, "NM_PACIENTE"));
    auto* nascimento =
        new QStandardItem(FResultado->RowValue(row, QStringLiteral("DT_NASCIMENTO")).toDate().toString(
            QStringLiteral("dd/MM/yyyy")));
    const QString numero = texto(row, "NUMERO");
    auto* cartao = new QStandardItem(
        QStringLiteral("Documento: %1    CPF: %2\nMãe: %3\nPai: %4\nSexo: %5\nEndereço: %6%7    Bairro: %8")
            .arg(texto(row, "DOCUMENTO"), TZQBaseServices::FormataCNPJ_CPF(texto(row, "CPF")), texto(row, "MAE"),
                 texto(row, "PAI"), texto(row, "SEXO"), texto(row, "ENDERECO"),
                 numero.isEmpty() ? QString() : QStringLiteral(", %1").arg(numero), texto(row, "BAIRRO")));
    QFont menor = cartao->font();
    menor.setPointSizeF(menor.pointSizeF() * 0.9);
    cartao->setFont(menor);
    codigo->appendRow(cartao);
    FModelo->appendRow({codigo, nome, nascimento});
    grdClientes->setFirstColumnSpanned(0, codigo->index(), true);
  }
  grdClientes->expandAll();
  if (total > 0) grdClientes->setCurrentIndex(FModelo->index(0, 0));
  lblLimite->setVisible(total >= kMaxClientesPesquisa);
  lblLimite->setText(QStringLiteral("Foram listados somente os primeiros %1 clientes encontrados; informe o nome e o "
                                    "sobrenome para refinar a pesquisa.")
                         .arg(kMaxClientesPesquisa));
}

int TfrmPesquisaClientesNovo::ClienteAtual() const {
  QModelIndex i = grdClientes->currentIndex();
  if (!i.isValid() || !FResultado->Active()) return 0;
  while (i.parent().isValid()) i = i.parent();
  return FResultado->RowValue(i.row(), QStringLiteral("CD_PACIENTE")).toInt();
}

void TfrmPesquisaClientesNovo::EncerraPesquisa() {
  if (!FResultado->Active() || FResultado->IsEmpty()) {
    if (FFormCadastro) FocarCampo(btnCadastrar);
    return;
  }
  QModelIndex i = grdClientes->currentIndex();
  while (i.parent().isValid()) i = i.parent();
  FResultado->SetRecNo(i.isValid() ? i.row() : 0);
  const QVariant cliente = FResultado->FieldByName(QStringLiteral("CD_PACIENTE"))->Value();
  if (!FResultCtrlCD_CLIENTE) {
    // Nobody to hand the client to (opened from the menu): the client form opens on it.
    TfrmModeloCadastro::Create<TfrmCadClientes>(this, true, cliente.toInt(), toAlteracao);
  } else {
    EscreveResultado(FResultCtrlCD_CLIENTE, cliente);
    EscreveResultado(FResultCtrlCD_INTERNACAO, FResultado->FieldByName(QStringLiteral("CD_INTERNAMENTO"))->Value());
  }
  if (IsModal()) SetModalResult(zq::mrOk);
  else Fechar();
}

void TfrmPesquisaClientesNovo::EscreveResultado(QWidget* control, const QVariant& value) {
  if (!control) return;
  const QString texto = value.isNull() ? QString() : value.toString();
  if (auto* lockup = qobject_cast<TZQLockup*>(control)) {
    lockup->SetKey(texto);
    return;
  }
  auto* dc = dynamic_cast<TZQDataControl*>(control);
  TZQDataSet* ds = dc ? dc->DataSet() : nullptr;
  const bool editando = ds && (ds->State() == TDataSetState::dsInsert || ds->State() == TDataSetState::dsEdit ||
                                (ds->State() == TDataSetState::dsBrowse && !ds->IsEmpty()));
  if (dc && !dc->SomenteExibe && dc->Field() && editando) {
    if (ds->State() == TDataSetState::dsBrowse) ds->Edit();
    dc->Field()->SetValue(value.isNull() ? QVariant() : value);
    dc->LoadFromField();
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(texto);
}

void TfrmPesquisaClientesNovo::btnCadastrarClick() {
  if (!FFormCadastro) return;
  int novo = 0;
  if (OnCadastroChamado) {
    OnCadastroChamado(this);
  } else if (TFrmConecta* host = zq::Host(); !host || !host->CadastrarClienteHost(this, &novo)) {
    TfrmModeloCadastro::Create<TfrmCadClientes>(this, true, 0, toNovo);
  }
  FocarCampo(edtNome);
}

bool TfrmPesquisaClientesNovo::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == grdClientes || watched == edtSobrenome) && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (watched == grdClientes) EncerraPesquisa();
      else btnPesquisarClick();
      return true;
    }
  }
  return TfrmModeloMdiChild::eventFilter(watched, e);
}
