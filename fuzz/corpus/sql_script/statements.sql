CREATE TABLE T (A INTEGER);
INSERT INTO T VALUES (1); -- fim
/* comentario ; */
INSERT INTO T VALUES ('a;''b');
