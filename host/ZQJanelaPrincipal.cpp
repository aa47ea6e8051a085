#include "ZQJanelaPrincipal.h"

#include "ZQModulo.h"

#include <QApplication>
#include <QCollator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <map>

TZQJanelaPrincipal::TZQJanelaPrincipal(TZQModulo& modulo, const QString& descricaoSessao, QWidget* parent)
    : QMainWindow(parent), FModulo(modulo) {
  setWindowTitle(QStringLiteral("ZQ Cadastros"));
  FArea = new QMdiArea(this);
  FArea->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(FArea);
  statusBar()->addPermanentWidget(new QLabel(descricaoSessao, this));
  montaMenus();
  resize(1200, 800);
}

void TZQJanelaPrincipal::montaMenus() {
  // One menu per subsystem, its screens in alphabetical order of caption.
  std::map<int, QList<TZQClasseCatalogo>> grupos;
  for (const TZQClasseCatalogo& c : FModulo.Catalogo())
    if (c.Tipo == ckTela || c.Tipo == ckAuxiliar) grupos[c.Subsistema] << c;
  QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
  std::map<int, QMenu*> menus;
  for (auto& [subsistema, telas] : grupos) {
    std::sort(telas.begin(), telas.end(), [&](const TZQClasseCatalogo& a, const TZQClasseCatalogo& b) {
      return collator.compare(QString::fromUtf8(a.Caption), QString::fromUtf8(b.Caption)) < 0;
    });
    QMenu* menu = new QMenu(FModulo.NomeSubsistema(subsistema), this);
    menus[subsistema] = menu;
    for (const TZQClasseCatalogo& c : telas) {
      const QString classe = QString::fromLatin1(c.Classe);
      QAction* action = menu->addAction(QString::fromUtf8(c.Caption).trimmed());
      action->setObjectName(classe);
      connect(action, &QAction::triggered, this, [this, classe] { AbreTela(classe); });
    }
  }
  QMenu* sistema = menuBar()->addMenu(QStringLiteral("&Sistema"));
  sistema->addAction(QStringLiteral("Fechar todas as telas"), FArea, &QMdiArea::closeAllSubWindows);
  sistema->addSeparator();
  sistema->addAction(QStringLiteral("Sair"), QKeySequence::Quit, this, &QWidget::close);
  for (auto& [subsistema, menu] : menus) menuBar()->addMenu(menu);
  QMenu* janelas = menuBar()->addMenu(QStringLiteral("&Janelas"));
  janelas->addAction(QStringLiteral("Lado a lado"), FArea, &QMdiArea::tileSubWindows);
  janelas->addAction(QStringLiteral("Em cascata"), FArea, &QMdiArea::cascadeSubWindows);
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
    QMessageBox::information(this, QStringLiteral("Tela não disponível"),
                             QStringLiteral("Esta tela ainda não está disponível nesta versão."));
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
