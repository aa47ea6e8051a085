#include "ZQAparencia.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <functional>

namespace zq {

namespace {

// A text's mnemonic character, upper-cased; null when it has none.
QChar atalhoDe(const QString& texto) {
  const QKeySequence k = QKeySequence::mnemonic(texto);
  if (k.isEmpty()) return {};
  const QString s = k.toString(QKeySequence::PortableText);
  return s.isEmpty() ? QChar() : s.back().toUpper();
}

// The text without its mnemonic marker ("&&", a literal ampersand, stays).
QString semAtalho(const QString& texto) {
  QString out;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i] != QLatin1Char('&')) {
      out += texto[i];
    } else if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('&')) {
      out += QStringLiteral("&&");
      ++i;
    }
  }
  return out;
}

bool candidato(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

// The text with a mnemonic on its first free character (word starts first); without any when
// none is free. The character taken joins usados.
QString comAtalhoLivre(const QString& texto, QSet<QChar>* usados) {
  const QString limpo = semAtalho(texto);
  QList<qsizetype> inicios, outros;
  bool inicioDePalavra = true;
  for (qsizetype i = 0; i < limpo.size(); ++i) {
    if (limpo[i] == QLatin1Char('&')) {  // "&&"
      ++i;
      inicioDePalavra = false;
      continue;
    }
    if (candidato(limpo[i])) (inicioDePalavra ? inicios : outros) << i;
    inicioDePalavra = !limpo[i].isLetterOrNumber();
  }
  for (const QList<qsizetype>& lista : {inicios, outros}) {
    for (const qsizetype i : lista) {
      const QChar c = limpo[i].toUpper();
      if (usados->contains(c)) continue;
      usados->insert(c);
      return limpo.left(i) + QLatin1Char('&') + limpo.mid(i);
    }
  }
  return limpo;
}

// Hidden on purpose (not merely on a tab page not shown, nor in a window not shown yet).
bool escondido(const QWidget* w, const QWidget* janela) {
  for (; w && w != janela; w = w->parentWidget()) {
    if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
        !qobject_cast<QStackedWidget*>(w->parentWidget()))
      return true;
  }
  return false;
}

// Disabled, or out of the tab order (a read-only field).
bool inerte(const QWidget* w) { return !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus); }

struct Portador {
  std::function<QString()> texto;
  std::function<void(const QString&)> muda;
};

}  // namespace

void DistribuiAtalhos(QWidget* janela) {
  QList<Portador> botoes, abas, grupos, marcas, rotulos, inertes;
  for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
    if (escondido(b, janela) || b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget())) continue;
    const bool marca = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    (marca ? (b->isEnabled() ? marcas : inertes) : botoes)
        << Portador{[b] { return b->text(); }, [b](const QString& t) { b->setText(t); }};
  }
  for (QTabBar* t : janela->findChildren<QTabBar*>()) {
    if (escondido(t, janela)) continue;
    for (int i = 0; i < t->count(); ++i)
      abas << Portador{[t, i] { return t->tabText(i); }, [t, i](const QString& s) { t->setTabText(i, s); }};
  }
  for (QGroupBox* g : janela->findChildren<QGroupBox*>()) {
    if (escondido(g, janela) || g->title().isEmpty()) continue;
    grupos << Portador{[g] { return g->title(); }, [g](const QString& s) { g->setTitle(s); }};
  }
  for (QLabel* l : janela->findChildren<QLabel*>()) {
    if (!l->buddy() || escondido(l, janela) || escondido(l->buddy(), janela) || l->text().isEmpty()) continue;
    (inerte(l->buddy()) ? inertes : rotulos) << Portador{[l] { return l->text(); }, [l](const QString& s) { l->setText(s); }};
  }
  // Fields that take no typing now choose last: a letter goes to a field that can use it.
  const QList<Portador> todos = botoes + abas + grupos + marcas + rotulos + inertes;
  // The mnemonics the screen set stay with the first control that has each; then the rest.
  QSet<QChar> usados;
  QList<const Portador*> semLetra;
  for (const Portador& p : todos) {
    const QChar c = atalhoDe(p.texto());
    if (!c.isNull() && !usados.contains(c)) usados.insert(c);
    else semLetra << &p;
  }
  for (const Portador* p : semLetra) {
    const QString novo = comAtalhoLivre(p->texto(), &usados);
    if (novo != p->texto()) p->muda(novo);
  }
}

void AjustaTamanho(QWidget* janela) {
  // Room for the window's icon and its title bar's buttons beside the title.
  const QFontMetrics fm(janela->font());
  const int titulo = fm.horizontalAdvance(janela->windowTitle()) + 6 * fm.height();
  // A size the screen chose stays unless it is too small (inside a subwindow the size is the
  // subwindow's doing); a window without contents keeps its own.
  auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
  QSize alvo = janela->size();
  if (sub || !janela->testAttribute(Qt::WA_Resized)) alvo = alvo.expandedTo(janela->sizeHint());
  alvo = alvo.expandedTo(janela->minimumSizeHint());
  alvo.setWidth(std::max(alvo.width(), titulo));
  QWidget* moldura = sub ? static_cast<QWidget*>(sub) : janela;
  // A subwindow keeps its title bar and frame in its contents margins.
  const QMargins m = sub ? sub->contentsMargins() : QMargins();
  const QSize bordas(m.left() + m.right(), m.top() + m.bottom());
  // Within the MDI area a subwindow lives in, else within the screen, but never below what
  // shows its fields whole (the MDI area scrolls to a window larger than itself).
  QSize limite;
  if (sub && sub->mdiArea()) limite = sub->mdiArea()->viewport()->size();
  else if (const QScreen* tela = moldura->screen()) limite = tela->availableGeometry().size();
  if (limite.isValid()) alvo = alvo.boundedTo(limite - bordas).expandedTo(janela->minimumSizeHint());
  moldura->resize(alvo + bordas);
}

}  // namespace zq
