#pragma once
// TZQIEValidador: checks a state registration (inscrição estadual) against its state's rule.
// "ISENTO" (any case) is accepted as exempt; separators are ignored.

#include <QString>
#include <QStringList>

class TZQIEValidador {
 public:
  void SetEstado(const QString& uf) { FUF = uf.trimmed().toUpper(); }
  void SetInscricao(const QString& ie) { FInscricao = ie; }
  bool GetEhValida() const { return Valida(FUF, FInscricao); }

  static bool Valida(const QString& uf, const QString& inscricao);
  static const QStringList& Estados();  // the 27 states

 private:
  QString FUF;
  QString FInscricao;
};
