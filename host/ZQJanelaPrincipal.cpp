#include "ZQJanelaPrincipal.h"

#include "data/ZQHost.h"
#include "forms/ZQDialogs.h"
#include "ZQModulo.h"
#include "schema/ZQSchema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <map>

namespace {

// The title with a mnemonic no other menu of the bar has: the first free letter that starts
// a word, else any free letter (plain ASCII, so that Alt+letter works on every keyboard).
QString comMnemonico(const QString& titulo, QSet<QChar>* usadas) {
  const auto livre = [&](qsizetype i) {
    const QChar c = titulo[i];
    return c.unicode() < 128 && c.isLetter() && !usadas->contains(c.toLower());
  };
  qsizetype escolha = -1;
  for (qsizetype i = 0; i < titulo.size() && escolha < 0; ++i)
    if ((i == 0 || titulo[i - 1].isSpace()) && livre(i)) escolha = i;
  for (qsizetype i = 0; i < titulo.size() && escolha < 0; ++i)
    if (livre(i)) escolha = i;
  QString texto = titulo;
  texto.replace(QLatin1Char('&'), QLatin1String("&&"));
  if (escolha < 0) return texto;
  usadas->insert(titulo[escolha].toLower());
  return texto.insert(escolha + titulo.left(escolha).count(QLatin1Char('&')), QLatin1Char('&'));
}

}  // namespace

TZQJanelaPrincipal::TZQJanelaPrincipal(TZQModulo& modulo, const QString& descricaoSessao, QWidget* parent)
    : QMainWindow(parent), FModulo(modulo) {
  setWindowTitle(QStringLiteral("ZQ Cadastros"));
  FArea = new QMdiArea(this);
  FArea->setViewMode(QMdiArea::SubWindowView);
  // With scroll bars the area scrolls over screens larger than itself; without them it grows
  // the main window to fit them (on tiling, too), past the edges of the screen.
  FArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(FArea);
  statusBar()->addPermanentWidget(new QLabel(descricaoSessao, this));
  montaMenus();
  // Room left for the window's frame, which is not known before it is shown.
  resize(QSize(1200, 800).boundedTo(screen()->availableGeometry().size() * 0.9));
}

void TZQJanelaPrincipal::montaMenus() {
  // One menu per subsystem, its screens in alphabetical order of their entries. Screens that
  // other screens open with data of their own have no entry.
  struct Entrada {
    QString texto;
    QString classe;
  };
  std::map<int, QList<Entrada>> grupos;
  for (const TZQClasseCatalogo& c : FModulo.Catalogo())
    if (c.Tipo == ckTela)
      grupos[c.Subsistema] << Entrada{QString::fromUtf8(c.Menu ? c.Menu : c.Caption).trimmed(),
                                      QString::fromLatin1(c.Classe)};
  QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));

  // The host's own menus choose their letters first, so they keep them whatever the
  // module's menus are called.
  QSet<QChar> usadas;
  const QString sistemaTexto = comMnemonico(QStringLiteral("Sistema"), &usadas);
  const QString janelasTexto = comMnemonico(QStringLiteral("Janelas"), &usadas);
  const QString ajudaTexto = comMnemonico(QStringLiteral("Ajuda"), &usadas);

  QMenu* sistema = menuBar()->addMenu(sistemaTexto);
  sistema->addAction(QStringLiteral("&Fechar todas as telas"), this, [this] { FechaTelas(); });
  sistema->addSeparator();
  // Ctrl+Q by name: QKeySequence::Quit is empty under some keyboard schemes.
  sistema->addAction(QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);
  for (auto& [subsistema, telas] : grupos) {
    std::sort(telas.begin(), telas.end(),
              [&](const Entrada& a, const Entrada& b) { return collator.compare(a.texto, b.texto) < 0; });
    QMenu* menu = menuBar()->addMenu(comMnemonico(FModulo.NomeSubsistema(subsistema), &usadas));
    for (const Entrada& e : telas) {
      QString texto = e.texto;
      QAction* action = menu->addAction(texto.replace(QLatin1Char('&'), QLatin1String("&&")));
      action->setObjectName(e.classe);
      connect(action, &QAction::triggered, this, [this, classe = e.classe] { AbreTela(classe); });
    }
  }
  QMenu* janelas = menuBar()->addMenu(janelasTexto);
  janelas->addAction(QStringLiteral("&Lado a lado"), FArea, &QMdiArea::tileSubWindows);
  janelas->addAction(QStringLiteral("Em &cascata"), FArea, &QMdiArea::cascadeSubWindows);
  QMenu* ajuda = menuBar()->addMenu(ajudaTexto);
  ajuda->addAction(QStringLiteral("&Sobre"), this,
                   [this] { QMessageBox::about(this, QStringLiteral("Sobre o ZQ Cadastros"), TextoSobre()); });
}

QString TZQJanelaPrincipal::TextoSobre() const {
  TFrmConecta* host = zq::Host();
  QString erro;
  const int versao = zq::schema::CurrentVersion(host->SQLCnPrincipal(), &erro);
  const TUserInfo usuario = host->GetzqInfoUserConnected();
  return QStringLiteral("ZQ Cadastros, versão %1\n\nBanco de dados: %2\nVersão do esquema: %3\nUsuário conectado: %4 (%5)")
      .arg(QStringLiteral(ZQ_VERSAO), host->SQLCnPrincipal().databaseName(),
           versao < 0 ? QStringLiteral("não foi possível ler (%1)").arg(erro) : QString::number(versao),
           usuario.Nome, QString::number(usuario.Codigo));
}

bool TZQJanelaPrincipal::FechaTelas() {
  QList<QPointer<QMdiSubWindow>> ordem;
  for (QMdiSubWindow* sub : FArea->subWindowList(QMdiArea::StackingOrder)) ordem.prepend(sub);  // top first
  for (const QPointer<QMdiSubWindow>& sub : ordem) {
    if (!sub) continue;  // went with a screen closed before it
    FArea->setActiveSubWindow(sub);
    if (!sub->close()) return false;
  }
  return true;
}

void TZQJanelaPrincipal::closeEvent(QCloseEvent* e) {
  if (FechaTelas()) QMainWindow::closeEvent(e);
  else e->ignore();
}

bool TZQJanelaPrincipal::AbreTela(const QString& classe) {
  for (const TZQClasseCatalogo& c : FModulo.Catalogo()) {
    if (c.Tipo != ckAuxiliar || classe != QLatin1String(c.Classe)) continue;
    QMessageBox::information(this, QString::fromUtf8(c.Caption),
                             QStringLiteral("Esta tela é aberta a partir de outra tela do sistema."));
    return false;
  }
  QWidget* tela = FModulo.CriaTela(classe, nullptr);
  if (!tela) {
    zq::MsgTelaNaoDisponivel(this);
    return false;
  }
  // A screen may refuse to open (no rights) or run modally from its constructor and
  // be closed already; only a screen still wanting to be shown goes into the MDI area.
  if (tela->property("zqNaoAbrir").toBool()) {
    tela->deleteLater();
    return false;
  }
  QMdiSubWindow* sub = FArea->addSubWindow(tela);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  tela->show();
  sub->show();
  return true;
}
