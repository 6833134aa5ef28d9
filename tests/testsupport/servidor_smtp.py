#!/usr/bin/env python3
"""Loopback SMTP server for the mail tests: STARTTLS with the given certificate, required before
AUTH and mail; login "quelvar" / "segredo". Each accepted message is parsed and written as JSON
(from, to, cc, subject, body, attachments with name, description and size) into the folder.
Recipients at "recusa.test" are refused with 550. Prints the port, then serves until stdin closes.
With "segurar" as the fourth argument each message's answer waits for a line "soltar" on stdin (at most
120 s), so a test decides when the client may see it."""
import asyncio, json, os, socket, ssl, sys, threading
from email import policy
from email.parser import BytesParser
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

cert, key, pasta = sys.argv[1:4]
segurar = len(sys.argv) > 4 and sys.argv[4] == "segurar"
solto = threading.Event()


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@recusa.test"):
            return "550 Caixa postal inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        # Lines as a mail client reads them: the wire's CR LF become one line break.
        m = BytesParser(policy=policy.default).parsebytes(envelope.content.replace(b"\r\n", b"\n"))
        corpo = m.get_body(preferencelist=("plain",))
        anexos = [{"nome": p.get_filename(), "descricao": str(p.get("Content-Description", "")),
                   "tamanho": len(p.get_content() if isinstance(p.get_content(), bytes) else p.get_content().encode())}
                  for p in m.iter_attachments()]
        dados = {"from": str(m["From"]), "to": str(m["To"]), "cc": str(m.get("Cc", "")), "subject": str(m["Subject"]),
                 "envelope": envelope.rcpt_tos, "body": corpo.get_content() if corpo else "", "anexos": anexos,
                 "tls": session.ssl is not None}
        n = len(os.listdir(pasta))
        with open(os.path.join(pasta, f"{n:03}.json"), "w", encoding="utf-8") as f:
            json.dump(dados, f, ensure_ascii=False)
        if segurar:
            await asyncio.get_running_loop().run_in_executor(None, solto.wait, 120)
        return "250 Message accepted"


def autenticar(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"quelvar" and auth_data.password == b"segredo"
    return AuthResult(success=ok)


contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contexto.load_cert_chain(cert, key)
livre = socket.socket()
livre.bind(("127.0.0.1", 0))
porta = livre.getsockname()[1]
livre.close()
c = Controller(Handler(), hostname="127.0.0.1", port=porta, tls_context=contexto, require_starttls=True,
               authenticator=autenticar, auth_require_tls=True)
c.start()
print(porta, flush=True)
for linha in sys.stdin:
    if linha.strip() == "soltar":
        solto.set()
c.stop()
