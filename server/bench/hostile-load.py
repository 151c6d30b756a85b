#!/usr/bin/env python3
"""Hostile load for the service benchmark: slow connections that send one header byte every
two seconds (reopened when the service cuts them), and a flood of logins from ever new client
addresses (named through X-Forwarded-For to a service that trusts this machine as its proxy).
Runs for the given seconds, then prints how the logins were answered.
Usage: hostile-load.py PORT SLOW_CONNECTIONS LOGINS_PER_SECOND SECONDS"""
import asyncio
import collections
import random
import sys

port, slow_count, logins_per_second, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
answers = collections.Counter()
running = set()  # the event loop keeps only weak references to tasks


async def slow_connection():
    while True:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(b"GET / HTTP/1.1\r\nHost: x\r\n")
            while True:
                await asyncio.sleep(2)
                writer.write(b"X")
                await writer.drain()
                if reader.at_eof():
                    break
        except OSError:
            await asyncio.sleep(0.1)


async def login():
    address = "198.18.%d.%d" % (random.randrange(256), random.randrange(1, 255))
    body = b'{"email":"nobody%d@example.org","password":"password123"}' % random.randrange(10**9)
    try:
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        writer.write(b"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                     b"Content-Type: application/json\r\nX-Forwarded-For: " + address.encode() +
                     b"\r\nContent-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
        status = (await reader.readline()).split(b" ")[1].decode()
        writer.close()
    except (OSError, IndexError):
        status = "error"
    answers[status] += 1


async def login_flood():
    while True:
        task = asyncio.create_task(login())
        running.add(task)
        task.add_done_callback(running.discard)
        await asyncio.sleep(1 / logins_per_second)


async def main():
    tasks = [asyncio.create_task(slow_connection()) for _ in range(slow_count)]
    tasks.append(asyncio.create_task(login_flood()))
    await asyncio.sleep(seconds)
    print("logins answered: " + ", ".join("%s x%d" % item for item in sorted(answers.items())), flush=True)


asyncio.run(main())
