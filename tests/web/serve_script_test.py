"""tools/run.sh --web when it cannot serve: a port already taken on 127.0.0.1, or a PORT that is no
port, is said before anything is built, with no address printed and a failing exit code."""
import os
import socket
import subprocess
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def run_web(port):
    return subprocess.run(["bash", os.path.join(ROOT, "tools", "run.sh"), "--web"], cwd=ROOT,
                          env={**os.environ, "PORT": port}, capture_output=True, text=True, timeout=300,
                          stdin=subprocess.DEVNULL)


class TakenPort(unittest.TestCase):
    def test_a_taken_port_is_said_and_no_address_printed(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            result = run_web(str(port))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("port %d on 127.0.0.1 is taken" % port, result.stderr)
        self.assertIn("PORT=", result.stderr)
        self.assertNotIn("http://", result.stdout + result.stderr)
        self.assertNotIn("Built target", result.stdout, "it built before looking at the port")

    def test_a_port_that_is_no_number_is_refused(self):
        for port in ("web", "0", "70000"):
            with self.subTest(port=port):
                result = run_web(port)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("PORT must be a number from 1 to 65535", result.stderr)
                self.assertNotIn("http://", result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
